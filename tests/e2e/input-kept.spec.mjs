// Nothing the user typed or pressed is lost or doubled: a second press of "Hinzufügen" while the
// first add is on its way, typing while a week loads, a week number typed into Chromium's week
// field, a reload of the master data after a change, the missing-project hint.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness, useBrowserHarness, waitFor } from "./harness.mjs";

let harness;
useBrowserHarness();

const sent = (cmd) => harness.commands.filter((c) => c.cmd === cmd);

async function start() {
  harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
}

describe("Stammdaten", () => {
  it("one double click or two Enters on Hinzufügen add one record, in each of the four forms", async () => {
    await start();
    const page = await harness.newPage();
    await page.goto(harness.url + "#/masterdata");
    await page.getByText("Noch keine Mitarbeiter angelegt").waitFor();
    const forms = [
      { tab: "👥 Mitarbeiter & Sätze", cmd: "add_employee", fields: { "z. B. Max Mustermann": "Jana Ott" } },
      { tab: "📁 Projekte", cmd: "add_project", fields: { "z. B. Wohnhaus Mustermann": "Dach Süd" }, enter: true },
      { tab: "🍽️ Verpflegung (Essen)", cmd: "add_food", fields: { "z. B. Pizzeria": "Kantine" } },
      {
        tab: "💳 Lohnstufen",
        cmd: "add_grade",
        fields: { "Bezeichnung (z. B. Spez. Facharbeiter)…": "Meister", "€/h": "24,15" },
        enter: true,
      },
    ];
    for (const { tab, cmd, fields, enter } of forms) {
      harness.delays[cmd] = 150;
      await page.getByRole("button", { name: tab }).click();
      let last;
      for (const [placeholder, text] of Object.entries(fields)) {
        last = page.getByPlaceholder(placeholder, { exact: true });
        await last.fill(text);
      }
      if (enter) {
        await last.press("Enter");
        await last.press("Enter");
      } else {
        await page.getByRole("button", { name: "Hinzufügen" }).dblclick();
      }
      await waitFor(async () => (await last.inputValue()) === "", 3000);
      await page.waitForTimeout(300);
      assert.equal(sent(cmd).length, 1, `${cmd} sent ${sent(cmd).length} times`);
    }
    const [employees, projects, foods, grades] = await Promise.all(
      ["get_employees", "get_projects", "get_foods", "get_grades"].map((cmd) => harness.command(cmd)),
    );
    assert.deepEqual(
      [employees, projects, foods, grades].map((list) => list.map((record) => record.name)),
      [["Jana Ott"], ["Dach Süd"], ["Kantine"], ["Meister"]],
    );
  });

  it("a change keeps the list and its scroll position; the next click lands on the same card", async () => {
    await start();
    await harness.command("add_grade", { args: { name: "Geselle", rate_eur_h: 20 } });
    for (let i = 10; i < 40; i++) await harness.command("add_employee", { id: "", name: `Mitarbeiter ${i}` });
    const page = await harness.newPage();
    await page.goto(harness.url + "#/masterdata");
    const card = page.locator(".md-emp-card", { hasText: "Mitarbeiter 25" });
    await card.scrollIntoViewIfNeeded();
    const before = await page.evaluate(() => window.scrollY);
    assert.ok(before > 300, `scrolled to ${before}`);
    const box = await card.getByRole("combobox").boundingBox();

    harness.delays.get_employees_ex = 400;
    await card.getByRole("combobox").selectOption({ label: "Geselle (20,00 €/h)" });
    await waitFor(() => sent("get_employees_ex").length === 2);
    assert.equal(await page.getByText("Lade …").count(), 0);
    assert.equal(await page.evaluate(() => window.scrollY), before);
    await harness.settled(page, "get_employees_ex", 2);
    assert.equal(await page.evaluate(() => window.scrollY), before);
    const under = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x, y)?.closest(".md-emp-card")?.querySelector(".md-emp-name")?.textContent,
      [box.x + box.width / 2, box.y + box.height / 2],
    );
    assert.equal(under, "Mitarbeiter 25");
  });
});

describe("timesheet", () => {
  async function openWeek() {
    await start();
    await harness.command("add_employee", { id: "", name: "Anna" });
    await harness.command("add_project", { id: "", name: "Neubau" });
    const [anna] = await harness.command("get_employees");
    const [neubau] = await harness.command("get_projects");
    await harness.command("save_timesheet", {
      payload: {
        employee_id: anna.id,
        week: "2025-W03",
        days: [{ date: "2025-01-13", food_id: null, rows: [{ project_id: neubau.id, hours: 8, overtime: 0 }] }],
      },
    });
    const page = await harness.newPage();
    await page.clock.setFixedTime(new Date(Date.UTC(2025, 0, 8, 10, 0)));
    await page.goto(harness.url + "#/");
    await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
    await page.locator(".ts-hero-select").selectOption({ label: "Anna" });
    await page.getByText("Woche wird geladen…").waitFor({ state: "detached" });
    return page;
  }
  const hours = (page, day = "Mo") => page.getByRole("textbox", { name: `Arbeitszeit ${day}, Zeile 1` });

  it("takes no input while its week loads, so the loaded week replaces nothing typed", async () => {
    const page = await openWeek();
    harness.delays.get_timesheet = 2500;
    await page.getByLabel("Kalenderwoche").fill("2025-W03");
    await page.getByText("Woche wird geladen…").waitFor();
    assert.equal(await hours(page).isDisabled(), true);
    assert.equal(await page.getByRole("button", { name: "Woche füllen" }).isDisabled(), true);
    // Saving now would store the rows of the week before under the dates of this one.
    assert.equal(await page.getByRole("button", { name: "Speichern" }).isDisabled(), true);
    await hours(page).click({ force: true });
    await page.keyboard.type("5");
    await page.getByText("Woche wird geladen…").waitFor({ state: "detached" });
    assert.equal(await hours(page).inputValue(), "8");
    assert.equal(await hours(page).isDisabled(), false);
  });

  for (const accept of [false, true]) {
    it(`a week number typed into the week field asks once and, ${accept ? "accepted, lands on that week" : "declined, keeps the week"}`, async () => {
      const page = await openWeek();
      await hours(page).fill("5");
      harness.queueConfirm(accept);
      const week = page.getByLabel("Kalenderwoche");
      await week.focus();
      await page.keyboard.type("12");
      await waitFor(() => harness.confirmRequests.length > 0, 3000);
      await page.waitForTimeout(1500);
      assert.equal(harness.confirmRequests.length, 1);
      if (accept) {
        await waitFor(() => sent("get_timesheet").length === 2);
        assert.equal(sent("get_timesheet")[1].args.args.dates[0], "2025-03-17");
        assert.equal(await week.inputValue(), "2025-W12");
      } else {
        assert.equal(sent("get_timesheet").length, 1);
        assert.equal(await week.inputValue(), "2025-W02");
        assert.equal(await hours(page).inputValue(), "5");
      }
    });
  }

  it("the missing-project hint moves no row", async () => {
    const page = await openWeek();
    const saturday = () => hours(page, "Sa").boundingBox();
    const before = await saturday();
    await hours(page).fill("5");
    await page
      .getByText("Hinweis: Es gibt Zeilen mit erfassten Stunden ohne gewähltes Projekt (rot markiert).")
      .waitFor();
    assert.deepEqual(await saturday(), before);
  });
});

// The timesheet page in Chromium against the real native side.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness, screenshot, waitFor, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const WEEK_02 = ["2025-01-06", "2025-01-07", "2025-01-08", "2025-01-09", "2025-01-10", "2025-01-11"];
const LEAVE = {
  message: "Du hast ungespeicherte Änderungen. Seite wirklich verlassen?",
  title: "Änderungen verwerfen?",
  kind: "warning",
  destructive: true,
};
const MARK_RED = "rgb(229, 57, 53)";

// Master data by name: { employees: { Anna: '1', … }, projects: {…}, foods: {…} }.
async function seed({ employees = ["Anna"], projects = ["Neubau"], foods = ["Pizza"] } = {}) {
  harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
  for (const name of employees) await harness.command("add_employee", { id: "", name });
  for (const name of projects) await harness.command("add_project", { id: "", name });
  for (const name of foods) await harness.command("add_food", { id: "", name });
  const byName = (list) => Object.fromEntries(list.map((r) => [r.name, r.id]));
  return {
    employees: byName(await harness.command("get_employees")),
    projects: byName(await harness.command("get_projects")),
    foods: byName(await harness.command("get_foods")),
  };
}

async function openPage() {
  const page = await harness.newPage();
  await page.goto(harness.url + "#/");
  await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
  return page;
}

const loadsSent = () => harness.commands.filter((c) => c.cmd === "get_timesheet");
const savesSent = () => harness.commands.filter((c) => c.cmd === "save_timesheet");

// Chooses employee and week and waits until that week has been loaded.
async function showWeek(page, employeeName, week = "2025-W02") {
  await page.getByLabel("Kalenderwoche").fill(week);
  const before = loadsSent().length;
  await page.locator(".ts-hero-select").selectOption({ label: employeeName });
  await waitFor(() => loadsSent().length > before);
  await page.getByText("Woche wird geladen…").waitFor({ state: "detached" });
}

const block = (page, day) => page.locator(".ts-dayblock").nth(["Mo", "Di", "Mi", "Do", "Fr", "Sa"].indexOf(day));
function row(page, day, index) {
  const line = block(page, day).locator(".ts-row").nth(index);
  return {
    project: line.locator("select.ts-project"),
    hours: line.locator("input.ts-num").nth(0),
    overtime: line.locator("input.ts-num").nth(1),
  };
}
const meal = (page, day) => block(page, day).locator(".ts-row").first().locator("select").nth(1);
const dayTotal = (page, day) => block(page, day).locator(".sumvalue").innerText();
const weekSum = (page) => page.locator(".ts-week-sum").innerText();
const saveButton = (page) => page.locator(".ts-footer button");

async function entriesOfWeek() {
  return harness.command("list_entries", { args: { from: WEEK_02[0], to: WEEK_02[5] } });
}

describe("entering and saving", () => {
  it("saves 7,5 / 1,5 as 7.5 hours with 1.5 overtime, and the week comes back after a reload", async () => {
    const ids = await seed({ projects: ["Neubau", "Altbau"] });
    const page = await openPage();
    await showWeek(page, "Anna");
    assert.deepEqual(loadsSent().at(-1).args, { args: { employee_id: ids.employees.Anna, dates: WEEK_02 } });

    const monday = row(page, "Mo", 0);
    await monday.project.selectOption({ label: "Neubau" });
    await monday.hours.fill("7,5");
    await monday.overtime.fill("1,5");
    await meal(page, "Mo").selectOption({ label: "Pizza" });
    await row(page, "Mi", 2).project.selectOption({ label: "Altbau" });
    await row(page, "Mi", 2).hours.fill("2");
    assert.equal(await dayTotal(page, "Mo"), "7.50");
    assert.equal(await weekSum(page), "Wochensumme: 9.50 h");
    await screenshot(page, "timesheet-entered");

    await saveButton(page).click();
    await page.getByRole("button", { name: "Gespeichert ✓" }).waitFor();
    await page.getByRole("button", { name: "Speichern", exact: true }).waitFor();
    assert.deepEqual(harness.messages, []);

    const { payload } = savesSent()[0].args;
    assert.deepEqual(Object.keys(payload), ["employee_id", "week", "days"]);
    assert.equal(payload.week, "2025-W02");
    assert.deepEqual(
      payload.days.map((d) => d.date),
      WEEK_02,
    );
    assert.ok(payload.days.every((d) => d.rows.length === 3));
    assert.deepEqual(payload.days[1], {
      date: WEEK_02[1],
      food_id: null,
      rows: [0, 1, 2].map(() => ({ project_id: null, hours: 0, overtime: 0 })),
    });
    // Saving does not load the week again.
    assert.equal(loadsSent().length, 1);

    const stored = await entriesOfWeek();
    assert.deepEqual(
      stored.map((e) => [e.employee_id, e.project_id, e.work_date, e.hours, e.overtime]),
      [
        [ids.employees.Anna, ids.projects.Neubau, "2025-01-06", 7.5, 1.5],
        [ids.employees.Anna, ids.projects.Altbau, "2025-01-08", 2, 0],
      ],
    );

    await page.reload();
    await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
    await showWeek(page, "Anna");
    assert.equal(await row(page, "Mo", 0).project.inputValue(), ids.projects.Neubau);
    assert.equal(await row(page, "Mo", 0).hours.inputValue(), "7.5");
    assert.equal(await row(page, "Mo", 0).overtime.inputValue(), "1.5");
    assert.equal(await meal(page, "Mo").inputValue(), ids.foods.Pizza);
    // Stored rows come back as a dense list: the third row of Wednesday is now its first.
    assert.equal(await row(page, "Mi", 0).hours.inputValue(), "2");
    assert.equal(await row(page, "Mi", 2).hours.inputValue(), "");
    assert.equal(await weekSum(page), "Wochensumme: 9.50 h");
    await screenshot(page, "timesheet-reloaded");
  });

  it("marks a row with hours and no project and refuses to save it", async () => {
    await seed();
    const page = await openPage();
    await showWeek(page, "Anna");
    await row(page, "Di", 1).hours.fill("3");
    const project = row(page, "Di", 1).project;
    assert.equal(await project.evaluate((el) => getComputedStyle(el).borderTopColor), MARK_RED);
    assert.notEqual(await row(page, "Di", 0).project.evaluate((el) => getComputedStyle(el).borderTopColor), MARK_RED);
    await page
      .getByText("Hinweis: Es gibt Zeilen mit erfassten Stunden ohne gewähltes Projekt (rot markiert).")
      .waitFor();
    await screenshot(page, "timesheet-missing-project");

    await saveButton(page).click();
    const shown = await harness.waitForMessage(
      "Am Di (07.01.), Zeile 2, sind Stunden eingetragen, aber es ist kein Projekt gewählt. Bitte Projekt auswählen.",
    );
    assert.equal(shown.title, "Projekt fehlt");
    assert.equal(shown.kind, "warning");
    assert.equal(await saveButton(page).innerText(), "Speichern");
    assert.deepEqual(savesSent(), []);
  });

  it("refuses hours that do not read as a number, names day and row, and stores nothing", async () => {
    await seed();
    const page = await openPage();
    await showWeek(page, "Anna");
    await row(page, "Mo", 0).project.selectOption({ label: "Neubau" });
    await row(page, "Mo", 0).hours.fill("8");
    await row(page, "Sa", 0).project.selectOption({ label: "Neubau" });
    const hours = row(page, "Sa", 0).hours;
    await hours.fill("7:30");
    assert.equal(await hours.evaluate((el) => getComputedStyle(el).borderTopColor), MARK_RED);
    assert.equal(await hours.getAttribute("aria-invalid"), "true");
    await screenshot(page, "timesheet-invalid-hours");

    await saveButton(page).click();
    const shown = await harness.waitForMessage("Am 2025-01-11 (Zeile 1): „7:30“ ist keine gültige Zahl.");
    assert.equal(shown.title, "Ungültige Eingabe");
    assert.equal(shown.kind, "warning");
    assert.equal(await saveButton(page).innerText(), "Speichern");
    assert.equal(await hours.inputValue(), "7:30");
    assert.deepEqual(savesSent(), []);
    assert.deepEqual(await entriesOfWeek(), []);

    await hours.fill("7,5");
    assert.equal(await hours.getAttribute("aria-invalid"), null);
    await saveButton(page).click();
    await page.getByRole("button", { name: "Gespeichert ✓" }).waitFor();
    assert.deepEqual(
      (await entriesOfWeek()).map((e) => [e.work_date, e.hours]),
      [
        ["2025-01-06", 8],
        ["2025-01-11", 7.5],
      ],
    );
  });

  it('shows the native side\'s refusal in "Fehler beim Speichern" and stores nothing', async () => {
    await seed();
    const page = await openPage();
    await showWeek(page, "Anna");
    await row(page, "Mo", 0).project.selectOption({ label: "Neubau" });
    await row(page, "Mo", 0).hours.fill("2");
    await row(page, "Mo", 0).overtime.fill("3");
    await saveButton(page).click();
    const shown = await harness.waitForMessage(
      "Am 2025-01-06 (Zeile 1): Überstunden dürfen nicht größer als die Arbeitszeit sein.",
    );
    assert.equal(shown.title, "Fehler beim Speichern");
    assert.equal(shown.kind, "error");
    await page.getByRole("button", { name: "Fehler – erneut?" }).waitFor();
    await page.getByRole("button", { name: "Speichern", exact: true }).waitFor({ timeout: 5000 });
    assert.deepEqual(await entriesOfWeek(), []);
    // The input is still unsaved: leaving it asks.
    await page.getByRole("link", { name: "Stammdaten" }).click();
    await waitFor(() => harness.confirmRequests.length === 1);
    assert.deepEqual(harness.confirmRequests[0], LEAVE);
  });

  it('fills Tuesday to Saturday from Monday with "Woche füllen"', async () => {
    const ids = await seed();
    const page = await openPage();
    await showWeek(page, "Anna");
    await row(page, "Mo", 0).project.selectOption({ label: "Neubau" });
    await row(page, "Mo", 0).hours.fill("8");
    await meal(page, "Mo").selectOption({ label: "Pizza" });
    await page.getByRole("button", { name: "Woche füllen" }).click();
    assert.equal(await weekSum(page), "Wochensumme: 48.00 h");
    assert.equal(await row(page, "Sa", 0).hours.inputValue(), "8");
    assert.equal(await meal(page, "Fr").inputValue(), ids.foods.Pizza);
    await saveButton(page).click();
    await page.getByRole("button", { name: "Gespeichert ✓" }).waitFor();
    const stored = await entriesOfWeek();
    assert.deepEqual(stored.map((e) => e.work_date).sort(), WEEK_02);
    assert.ok(stored.every((e) => e.project_id === ids.projects.Neubau && e.hours === 8));
    const meals = await harness.command("list_meals", { args: { from: WEEK_02[0], to: WEEK_02[5] } });
    assert.ok(meals.length === 6 && meals.every((m) => m.food_id === ids.foods.Pizza));
  });
});

describe("the unsaved-changes guard", () => {
  it("on another employee: declining keeps the input, accepting discards it", async () => {
    const ids = await seed({ employees: ["Anna", "Ben"] });
    const page = await openPage();
    await showWeek(page, "Anna");
    await row(page, "Mo", 0).hours.fill("5");
    const select = page.locator(".ts-hero-select");

    harness.queueConfirm(false);
    await select.selectOption({ label: "Ben" });
    await waitFor(() => harness.confirmRequests.length === 1);
    assert.deepEqual(harness.confirmRequests[0], LEAVE);
    await waitFor(async () => (await select.inputValue()) === ids.employees.Anna);
    assert.equal(await row(page, "Mo", 0).hours.inputValue(), "5");
    assert.equal(loadsSent().length, 1);

    harness.queueConfirm(true);
    await select.selectOption({ label: "Ben" });
    await waitFor(() => loadsSent().length === 2);
    assert.equal(loadsSent()[1].args.args.employee_id, ids.employees.Ben);
    await waitFor(async () => (await row(page, "Mo", 0).hours.inputValue()) === "");
    assert.equal(await select.inputValue(), ids.employees.Ben);
    assert.equal(harness.confirmRequests.length, 2);
  });

  it("on another week: declining keeps the input, accepting discards it", async () => {
    await seed();
    const page = await openPage();
    await showWeek(page, "Anna");
    await row(page, "Mo", 0).hours.fill("5");
    const week = page.getByLabel("Kalenderwoche");

    harness.queueConfirm(false);
    await week.fill("2025-W03");
    await waitFor(() => harness.confirmRequests.length === 1);
    await waitFor(async () => (await week.inputValue()) === "2025-W02");
    assert.equal(await row(page, "Mo", 0).hours.inputValue(), "5");

    harness.queueConfirm(true);
    await week.fill("2025-W03");
    await waitFor(() => loadsSent().length === 2);
    assert.deepEqual(loadsSent()[1].args.args.dates[0], "2025-01-13");
    await waitFor(async () => (await row(page, "Mo", 0).hours.inputValue()) === "");
    assert.equal(await block(page, "Mo").locator(".ts-daydate").innerText(), "13.01.");
  });

  it("on a link click: declining stays, accepting switches the page", async () => {
    await seed();
    const page = await openPage();
    await row(page, "Mo", 0).hours.fill("5");
    const link = page.getByRole("link", { name: "Stammdaten" });

    harness.queueConfirm(false);
    await link.click();
    await waitFor(() => harness.confirmRequests.length === 1);
    await harness.settled(page, "dialog|confirm", 1);
    assert.equal(new URL(page.url()).hash, "#/");
    assert.equal(await row(page, "Mo", 0).hours.inputValue(), "5");

    harness.queueConfirm(true);
    await link.click();
    await page.getByRole("heading", { name: "Stammdaten", level: 1 }).waitFor();
    assert.equal(new URL(page.url()).hash, "#/masterdata");
    assert.equal(harness.confirmRequests.length, 2);
  });

  it("on the browser's back action: declining keeps the page and its input, accepting goes back", async () => {
    await seed();
    const page = await openPage();
    await page.getByRole("link", { name: "Stammdaten" }).click();
    await page.getByRole("heading", { name: "Stammdaten", level: 1 }).waitFor();
    await page.getByRole("link", { name: "Eingabe" }).click();
    await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
    await row(page, "Mo", 0).hours.fill("5");

    harness.queueConfirm(false);
    await page.goBack({ waitUntil: "commit" });
    await waitFor(() => harness.confirmRequests.length === 1);
    await harness.settled(page, "dialog|confirm", 1);
    assert.equal(new URL(page.url()).hash, "#/");
    assert.equal(await row(page, "Mo", 0).hours.inputValue(), "5");
    assert.equal(await page.getByRole("heading", { name: "Stammdaten", level: 1 }).count(), 0);

    harness.queueConfirm(true);
    await page.goBack({ waitUntil: "commit" });
    await page.getByRole("heading", { name: "Stammdaten", level: 1 }).waitFor();
    assert.equal(new URL(page.url()).hash, "#/masterdata");
    assert.equal(harness.confirmRequests.length, 2);
  });

  it("on a reload: the browser asks its own question only while input is unsaved", async () => {
    await seed();
    const page = await openPage();
    const asked = [];
    page.on("dialog", async (dialog) => {
      asked.push(dialog.type());
      await dialog.accept();
    });
    await page.reload();
    await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
    assert.deepEqual(asked, []);

    await row(page, "Mo", 0).hours.click();
    await row(page, "Mo", 0).hours.fill("5");
    await page.reload();
    await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
    assert.deepEqual(asked, ["beforeunload"]);
    assert.equal(await row(page, "Mo", 0).hours.inputValue(), "");
  });
});

// Figures frozen at saving, in Chromium against the real native side: a week saved on the timesheet
// page keeps its costs and overtime amounts on the reports and payroll pages after the grade's rate
// and the employee's overtime rate have changed.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness, cellTexts, screenshot, useBrowserHarness, waitFor } from "./harness.mjs";

let harness;
useBrowserHarness();

const PERIOD = "01.02.2024 \u2013 29.02.2024";

// Anna on a grade of 31,25 €/h. Monday 19 February is saved at an overtime rate of 20,10 €/h,
// before the rate rises to 27,40 €/h for the week of 26 February.
async function seed() {
  await harness.command("confirm_default_db_path");
  await harness.command("add_grade", { args: { name: "Polier", rate_eur_h: 31.25 } });
  await harness.command("add_employee", { id: "", name: "Anna" });
  await harness.command("add_project", { id: "", name: "Dach" });
  const [grade] = await harness.command("get_grades");
  const [anna] = await harness.command("get_employees");
  const [dach] = await harness.command("get_projects");
  const overtimeRate = (rate) =>
    harness.command("set_employee_overtime_rate", { args: { employee_id: anna.id, overtime_rate_eur_h: rate } });
  await harness.command("set_employee_grade", { args: { employee_id: anna.id, grade_id: grade.id } });
  await overtimeRate(20.1);
  await harness.command("save_timesheet", {
    payload: {
      employee_id: anna.id,
      week: "2024-W08",
      days: [{ date: "2024-02-19", food_id: null, rows: [{ project_id: dach.id, hours: 4.5, overtime: 1.5 }] }],
    },
  });
  await overtimeRate(27.4);
  return { grade, anna, overtimeRate };
}

// The week of 26 February to 2 March on the page: Monday, Thursday 29 February (the last day of
// the month) and Friday 1 March (outside it).
async function saveWeekOnPage(page) {
  await page.goto(harness.url + "#/");
  await page.locator(".ts-hero-select option", { hasText: "Anna" }).waitFor({ state: "attached" });
  await page.getByLabel("Kalenderwoche").fill("2024-W09");
  await page.locator(".ts-hero-select").selectOption({ label: "Anna" });
  await waitFor(() => harness.commands.some((c) => c.cmd === "get_timesheet"));
  await page.getByText("Woche wird geladen…").waitFor({ state: "detached" });
  const days = ["Mo", "Di", "Mi", "Do", "Fr", "Sa"];
  for (const [day, hours, overtime] of [
    ["Mo", "7,75", "1,25"],
    ["Do", "0,75", "0,5"],
    ["Fr", "8", "2"],
  ]) {
    const line = page.locator(".ts-dayblock").nth(days.indexOf(day)).locator(".ts-row").first();
    await line.locator("select.ts-project").selectOption({ label: "Dach" });
    await line.locator("input.ts-num").nth(0).fill(hours);
    await line.locator("input.ts-num").nth(1).fill(overtime);
  }
  await page.locator(".ts-footer button").click();
  await page.getByRole("button", { name: "Gespeichert ✓" }).waitFor();
  assert.deepEqual(harness.messages, []);
}

describe("frozen figures", () => {
  it("reports and payroll keep the amounts frozen at saving, weigh the overtime rates and include the last day", async () => {
    harness = await Harness.start();
    const { grade, overtimeRate } = await seed();
    const page = await harness.newPage();
    await page.clock.setFixedTime(new Date(2024, 1, 20, 10, 0));
    await saveWeekOnPage(page);

    // Both rates change after the saves; no day is saved again.
    await harness.command("update_grade", { args: { id: grade.id, name: "Polier", rate_eur_h: 45.5 } });
    await overtimeRate(50.3);
    const february = { args: { from: "2024-02-01", to: "2024-02-29" } };
    assert.deepEqual(
      (await harness.command("list_entries", february)).map((e) => [e.work_date, e.hours, e.cost_eur]),
      [
        ["2024-02-19", 4.5, 140.625],
        ["2024-02-26", 7.75, 242.1875],
        ["2024-02-29", 0.75, 23.4375],
      ],
    );

    // Reports, February by the local clock: 13 hours at the frozen 31,25 €/h.
    await page.goto(harness.url + "#/reports");
    await page.getByRole("heading", { name: "Reports" }).waitFor();
    await page.getByRole("option", { name: "Anna" }).waitFor({ state: "attached" });
    assert.equal(await page.getByLabel("Bis (inkl.)").inputValue(), "2024-02-29");
    await page.getByRole("button", { name: "Neu laden" }).click();
    await page.getByText("1 Einträge (gefiltert)").waitFor();
    assert.deepEqual(await cellTexts(page, "Gruppen"), [
      ["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"],
      ["Anna", "Dach", "13,00", "9,75", "3,25", "406,25 €"],
      ["Gesamt", "", "13,00", "9,75", "3,25", "406,25 €"],
    ]);
    const costs = page.getByRole("region", { name: "Projektkosten" });
    assert.deepEqual(await costs.locator(".pc-row").evaluateAll((rows) => rows.map((r) => r.innerText.split("\n"))), [
      ["Dach", "406,25 €", "13,00"],
      ["Gesamt", "406,25 €", "13,00"],
    ]);
    await screenshot(page, "frozen-reports");

    // Lohnkosten, the previous month by the UTC clock: 1,5 h at 20,10 and 1,75 h at 27,40 €/h are
    // 78,10 € over 3,25 h, a weighted 24,03 €/h (the mean of the entries' rates would be 24,97).
    await page.clock.setFixedTime(new Date(Date.UTC(2024, 2, 15, 10, 0)));
    await page.goto(harness.url + "#/payroll");
    await page.getByText("1 Mitarbeiter").waitFor();
    assert.deepEqual(await cellTexts(page, "Lohnkosten"), [
      ["Mitarbeiter", "Zeitraum", "Gesamt", "Normal", "Überst.", "Ø Überst.-Satz", "Überst.-Betrag"],
      ["Anna", PERIOD, "13,00", "9,75", "3,25", "24,03 €/h", "78,10 €"],
      ["Gesamt", PERIOD, "13,00", "9,75", "3,25", "24,03 €/h", "78,10 €"],
    ]);
    await screenshot(page, "frozen-payroll");
  });
});

// Figures that are exactly half a cent (or half a hundredth of an hour) in decimal, stored by the
// native side as a binary value a few units off that half, on either side: every page and both
// CSV files round them up, as a person computing them would.
import assert from "node:assert/strict";
import fs from "node:fs/promises";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, openPrintView, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const PERIOD = "01.02.2024 \u2013 29.02.2024";

// Änne: 1,5 h, all overtime, at 24,15 €/h (36,225 €). Bernd: 0,25 + 5,33 + 6,17 h, all overtime,
// at 24,34 €/h, saved in two weeks (285,995 €). Carla: 10,1 + 10,2 + 10,425 h without a grade
// (30,725 h).
async function seed(h) {
  await h.command("confirm_default_db_path");
  for (const name of ["Änne Weiß", "Bernd Ost", "Carla Nord"]) await h.command("add_employee", { id: "", name });
  for (const name of ["Ölmühle", "Dach"]) await h.command("add_project", { id: "", name });
  for (const [name, rate] of [
    ["Geselle", 24.15],
    ["Meister", 24.34],
  ]) {
    await h.command("add_grade", { args: { name, rate_eur_h: rate } });
  }
  const ids = (records) => Object.fromEntries(records.map((record) => [record.name, record.id]));
  const emp = ids(await h.command("get_employees"));
  const prj = ids(await h.command("get_projects"));
  const grade = ids(await h.command("get_grades"));
  const rates = [
    ["Änne Weiß", "Geselle", 24.15],
    ["Bernd Ost", "Meister", 24.34],
  ];
  for (const [name, gradeName, rate] of rates) {
    await h.command("set_employee_grade", { args: { employee_id: emp[name], grade_id: grade[gradeName] } });
    await h.command("set_employee_overtime_rate", { args: { employee_id: emp[name], overtime_rate_eur_h: rate } });
  }
  const save = (name, week, project, days) =>
    h.command("save_timesheet", {
      payload: {
        employee_id: emp[name],
        week,
        days: days.map(([date, hours, overtime]) => ({
          date,
          food_id: null,
          rows: [{ project_id: prj[project], hours, overtime }],
        })),
      },
    });
  await save("Änne Weiß", "2024-W06", "Ölmühle", [["2024-02-05", 1.5, 1.5]]);
  await save("Bernd Ost", "2024-W07", "Dach", [
    ["2024-02-13", 0.25, 0.25],
    ["2024-02-14", 5.33, 5.33],
  ]);
  await save("Bernd Ost", "2024-W08", "Dach", [["2024-02-19", 6.17, 6.17]]);
  await save("Carla Nord", "2024-W09", "Dach", [
    ["2024-02-26", 10.1, 0],
    ["2024-02-27", 10.2, 0],
    ["2024-02-28", 10.425, 0],
  ]);
}

async function openPage(route) {
  await seed(harness);
  const page = await harness.newPage();
  await page.clock.setFixedTime(new Date(2024, 2, 15, 10, 0));
  await page.goto(harness.url + route);
  return page;
}

async function exported(page, fileName) {
  const file = path.join(harness.home, fileName);
  harness.queueSave(file);
  await page.getByRole("button", { name: "CSV exportieren" }).click();
  await harness.waitForMessage(`CSV exportiert:\n${file}`);
  return (await fs.readFile(file, "utf8")).replace(/^\uFEFF/, "").split("\n");
}

const rowTexts = (locator) =>
  locator.evaluateAll((rows) => rows.map((row) => [...row.children].map((cell) => cell.textContent)));

describe("half cents", () => {
  it("reports: the group table, the project costs and report.csv round halves up", async () => {
    harness = await Harness.start();
    const page = await openPage("#/reports");
    await page.getByLabel("Von (inkl.)").fill("2024-02-01");
    await page.getByLabel("Bis (inkl.)").fill("2024-02-29");
    await page.getByRole("option", { name: "Carla Nord" }).waitFor({ state: "attached" });
    await page.getByRole("button", { name: "Neu laden" }).click();
    await page.getByText("3 Einträge (gefiltert)").waitFor();

    const groups = [
      ["Änne Weiß", "Ölmühle", "1,50", "0,00", "1,50", "36,23"],
      ["Bernd Ost", "Dach", "11,75", "0,00", "11,75", "286,00"],
      ["Carla Nord", "Dach", "30,73", "30,73", "0,00", "0,00"],
      ["Gesamt", "", "43,98", "30,73", "13,25", "322,22"],
    ];
    const table = page.getByRole("table", { name: "Gruppen" });
    assert.deepEqual(
      (await rowTexts(table.getByRole("row"))).slice(1),
      groups.map((cells) => [...cells.slice(0, 5), `${cells[5]} €`]),
    );
    const costs = page.getByRole("region", { name: "Projektkosten" });
    assert.deepEqual(await rowTexts(costs.locator(".pc-row")), [
      ["Dach", "286,00 €", "42,48"],
      ["Ölmühle", "36,23 €", "1,50"],
      ["Gesamt", "322,22 €", "43,98"],
    ]);
    const hours = page.getByRole("region", { name: "Summe pro Mitarbeiter (Gesamtstunden)" });
    assert.deepEqual(await rowTexts(hours.getByRole("listitem")), [
      ["Änne Weiß", "1,50"],
      ["Bernd Ost", "11,75"],
      ["Carla Nord", "30,73"],
    ]);

    const lines = await exported(page, "report.csv");
    assert.deepEqual(lines.slice(1), [...groups.map((cells) => cells.join(";"))]);
  });

  it("payroll: the table, lohnkosten.csv and the print document round halves up", async () => {
    harness = await Harness.start();
    const page = await openPage("#/payroll");
    await page.getByText("3 Mitarbeiter").waitFor();
    // In the native side's order of names (code points).
    const rows = [
      ["Bernd Ost", "11,75", "0,00", "11,75", "24,34", "286,00"],
      ["Carla Nord", "30,73", "30,73", "0,00", "0,00", "0,00"],
      ["Änne Weiß", "1,50", "0,00", "1,50", "24,15", "36,23"],
      ["Gesamt", "43,98", "30,73", "13,25", "24,32", "322,22"],
    ];
    const withPeriod = ([name, ...numbers]) => [name, PERIOD, ...numbers];

    const table = page.getByRole("table", { name: "Lohnkosten" });
    assert.deepEqual(
      (await rowTexts(table.getByRole("row"))).slice(1),
      rows.map((cells) => {
        const [name, period, ...numbers] = withPeriod(cells);
        return [name, period, ...numbers.slice(0, 3), `${numbers[3]} €/h`, `${numbers[4]} €`];
      }),
    );

    const lines = await exported(page, "lohnkosten.csv");
    assert.deepEqual(
      lines.slice(1),
      rows.map((cells) => withPeriod(cells).join(";")),
    );

    const popup = await openPrintView(page);
    assert.deepEqual(await rowTexts(popup.locator("tbody tr, tfoot tr")), rows.map(withPeriod));
  });
});

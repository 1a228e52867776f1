// The reports page in Chromium against the real native side: a seeded month, its groups and
// totals, and report.csv as written to disk.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs/promises";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, cellTexts, screenshot, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

function idsByName(records) {
  return Object.fromEntries(records.map((record) => [record.name, record.id]));
}

function day(date, food_id, rows) {
  return { date, food_id, rows };
}

// February 2024: Anna on Dach (a grade of 24,69 €/h) and on a project archived afterwards, Meier on
// Bau "Nord" without a grade; a meal of Meier on a day without work; an entry in March outside the range.
async function seedFebruary(h) {
  await h.command("confirm_default_db_path");
  await h.command("add_grade", { args: { name: "Geselle", rate_eur_h: 24.69 } });
  const [grade] = await h.command("get_grades");
  for (const name of ["Anna", 'Meier; "Hans"', "Tom & Jerry <GmbH>"]) await h.command("add_employee", { id: "", name });
  for (const name of ["Dach", 'Bau "Nord"', "Altbau"]) await h.command("add_project", { id: "", name });
  await h.command("add_food", { id: "", name: "Pizza" });
  const emp = idsByName(await h.command("get_employees"));
  const prj = idsByName(await h.command("get_projects"));
  const [pizza] = await h.command("get_foods");

  await h.command("set_employee_grade", { args: { employee_id: emp.Anna, grade_id: grade.id } });
  await h.command("set_employee_overtime_rate", { args: { employee_id: emp.Anna, overtime_rate_eur_h: 20 } });
  await h.command("set_employee_overtime_rate", {
    args: { employee_id: emp['Meier; "Hans"'], overtime_rate_eur_h: 30 },
  });

  const annaWeek = ["2024-02-05", "2024-02-06", "2024-02-07", "2024-02-08", "2024-02-09"].map((date, i) =>
    day(date, i === 0 ? pizza.id : null, [{ project_id: prj.Dach, hours: 10, overtime: 2 }]),
  );
  await h.command("save_timesheet", { payload: { employee_id: emp.Anna, week: "2024-W06", days: annaWeek } });
  await h.command("save_timesheet", {
    payload: {
      employee_id: emp.Anna,
      week: "2024-W07",
      days: [day("2024-02-12", null, [{ project_id: prj.Altbau, hours: 4, overtime: 0 }])],
    },
  });
  await h.command("save_timesheet", {
    payload: {
      employee_id: emp['Meier; "Hans"'],
      week: "2024-W06",
      days: [
        day("2024-02-06", null, [{ project_id: prj['Bau "Nord"'], hours: 8, overtime: 1 }]),
        day("2024-02-07", pizza.id, []),
      ],
    },
  });
  await h.command("save_timesheet", {
    payload: {
      employee_id: emp.Anna,
      week: "2024-W09",
      days: [day("2024-03-01", null, [{ project_id: prj.Dach, hours: 6, overtime: 0 }])],
    },
  });
  await h.command("archive_project", { id: prj.Altbau, archived: true });
  return { emp, prj };
}

// Python's csv module as a spreadsheet-like reader of the written file.
function readWithPythonCsv(file) {
  const script = [
    "import csv, json, sys",
    'with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:',
    '    print(json.dumps(list(csv.reader(f, delimiter=";"))))',
  ].join("\n");
  return new Promise((resolve, reject) => {
    execFile("python3", ["-c", script, file], (error, stdout, stderr) =>
      error ? reject(new Error(stderr || error.message)) : resolve(JSON.parse(stdout)),
    );
  });
}

async function openLoadedReports() {
  const seeded = await seedFebruary(harness);
  const page = await harness.newPage();
  // The range defaults to the month of the local clock.
  await page.clock.setFixedTime(new Date(2024, 1, 20, 10, 0));
  await page.goto(harness.url + "#/reports");
  await page.getByRole("heading", { name: "Reports" }).waitFor();
  await page.getByRole("option", { name: "Anna" }).waitFor({ state: "attached" });
  await page.getByRole("button", { name: "Neu laden" }).click();
  await page.getByText("3 Einträge (gefiltert)").waitFor();
  return { page, ...seeded };
}

describe("reports page", () => {
  it("shows the seeded month grouped by names, with totals and the cards", async () => {
    harness = await Harness.start();
    const { page, prj } = await openLoadedReports();
    assert.equal(await page.getByLabel("Von (inkl.)").inputValue(), "2024-02-01");
    assert.equal(await page.getByLabel("Bis (inkl.)").inputValue(), "2024-02-29");
    const range = { args: { from: "2024-02-01", to: "2024-02-29" } };
    assert.deepEqual(
      harness.commands.filter(
        (c) => !c.cmd.startsWith("get_") && c.cmd !== "is_first_start" && c.cmd !== "debug_db_info",
      ),
      [
        { cmd: "list_entries", args: range },
        { cmd: "list_meals", args: range },
        { cmd: "report_project_costs", args: range },
      ],
    );
    assert.deepEqual(await cellTexts(page, "Gruppen"), [
      ["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"],
      ["Anna", `#${prj.Altbau}`, "4,00", "4,00", "0,00", "98,76 €"],
      ["Anna", "Dach", "50,00", "40,00", "10,00", "1.234,50 €"],
      ['Meier; "Hans"', 'Bau "Nord"', "8,00", "7,00", "1,00", "0,00 €"],
      ["Gesamt", "", "62,00", "51,00", "11,00", "1.333,26 €"],
    ]);
    const costs = page.getByRole("region", { name: "Projektkosten" });
    assert.deepEqual(await costs.locator(".pc-row").evaluateAll((rows) => rows.map((r) => r.innerText.split("\n"))), [
      ["Dach", "1.234,50 €", "50,00"],
      ["Altbau", "98,76 €", "4,00"],
      ['Bau "Nord"', "0,00 €", "8,00"],
      ["Gesamt", "1.333,26 €", "62,00"],
    ]);
    const lines = (name) =>
      page
        .getByRole("region", { name })
        .getByRole("listitem")
        .evaluateAll((items) => items.map((item) => [...item.children].map((child) => child.textContent)));
    assert.deepEqual(await lines("Mittagessen"), [["Pizza", "2"]]);
    assert.deepEqual(await lines("Essen pro Mitarbeiter"), [
      ["Anna", "1"],
      ['Meier; "Hans"', "1"],
    ]);
    await screenshot(page, "reports-february");

    // With the project filter, Meier's meal of a day without work on that project drops out.
    await page.getByLabel("Projekt", { exact: true }).selectOption({ label: 'Bau "Nord"' });
    await page.getByText("1 Einträge (gefiltert)").waitFor();
    assert.deepEqual(await lines("Essen pro Mitarbeiter"), []);
  });

  it("writes report.csv byte for byte, and a csv reader gets the names back", async () => {
    harness = await Harness.start();
    const { page, prj } = await openLoadedReports();
    const file = path.join(harness.home, "Exporte", "Februar report.csv");
    await fs.mkdir(path.dirname(file), { recursive: true });
    harness.queueSave(file);
    await page.getByRole("button", { name: "CSV exportieren" }).click();
    await harness.waitForMessage(`CSV exportiert:\n${file}`);
    assert.deepEqual(harness.saveRequests, [
      { title: "CSV exportieren …", defaultPath: "report.csv", filters: [{ name: "CSV", extensions: ["csv"] }] },
    ]);

    const expected =
      "\uFEFFMitarbeiter;Projekt;Gesamtstunden;Normalstunden;Überstunden;Kosten (€)\n" +
      `Anna;#${prj.Altbau};4,00;4,00;0,00;98,76\n` +
      "Anna;Dach;50,00;40,00;10,00;1.234,50\n" +
      '"Meier; ""Hans""";Bau "Nord";8,00;7,00;1,00;0,00\n' +
      "Gesamt;;62,00;51,00;11,00;1.333,26";
    const bytes = await fs.readFile(file);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.ok(bytes.equals(Buffer.from(expected, "utf8")), `written:\n${bytes.toString("utf8")}`);

    assert.deepEqual(await readWithPythonCsv(file), [
      ["Mitarbeiter", "Projekt", "Gesamtstunden", "Normalstunden", "Überstunden", "Kosten (€)"],
      ["Anna", `#${prj.Altbau}`, "4,00", "4,00", "0,00", "98,76"],
      ["Anna", "Dach", "50,00", "40,00", "10,00", "1.234,50"],
      ['Meier; "Hans"', 'Bau "Nord"', "8,00", "7,00", "1,00", "0,00"],
      ["Gesamt", "", "62,00", "51,00", "11,00", "1.333,26"],
    ]);
  });

  it("writes nothing and says nothing when the save dialog is cancelled", async () => {
    harness = await Harness.start();
    const { page } = await openLoadedReports();
    harness.queueSave(null);
    await page.getByRole("button", { name: "CSV exportieren" }).click();
    // The page has had the cancelled dialog's answer and acted on it.
    await harness.settled(page, "dialog|save", 1);
    assert.equal(harness.saveRequests.length, 1);
    assert.deepEqual(harness.writtenFiles, []);
    assert.deepEqual(harness.messages, []);
  });
});

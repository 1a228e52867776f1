// The payroll page in Chromium against the real native side: the previous month by the UTC clock,
// lohnkosten.csv as written to disk, and the print window.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs/promises";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, screenshot, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const PERIOD = "01.02.2024 \u2013 29.02.2024";
const POPUP_BLOCKED = "Popup wurde blockiert. Bitte Popups erlauben oder direkt Strg/Cmd+P benutzen.";

function idsByName(records) {
  return Object.fromEntries(records.map((record) => [record.name, record.id]));
}

// February 2024: Anna 10 overtime hours at 20 €/h, Meier 1 at 30 €/h, Tom without entries;
// an archived employee and a March entry stay out.
async function seedFebruary(h) {
  await h.command("confirm_default_db_path");
  for (const name of ['Meier; "Hans"', "Anna", "Tom & Jerry <GmbH>", "Alt"])
    await h.command("add_employee", { id: "", name });
  await h.command("add_project", { id: "", name: "Dach" });
  const emp = idsByName(await h.command("get_employees"));
  const [dach] = await h.command("get_projects");
  await h.command("set_employee_overtime_rate", { args: { employee_id: emp.Anna, overtime_rate_eur_h: 20 } });
  await h.command("set_employee_overtime_rate", {
    args: { employee_id: emp['Meier; "Hans"'], overtime_rate_eur_h: 30 },
  });

  const save = (employee, dates, hours, overtime) =>
    h.command("save_timesheet", {
      payload: {
        employee_id: emp[employee],
        week: "2024-W06",
        days: dates.map((date) => ({ date, food_id: null, rows: [{ project_id: dach.id, hours, overtime }] })),
      },
    });
  await save("Anna", ["2024-02-05", "2024-02-06", "2024-02-07", "2024-02-08", "2024-02-09"], 10.8, 2);
  await save('Meier; "Hans"', ["2024-02-29"], 8, 1);
  await save("Anna", ["2024-03-01"], 6, 6);
  await save("Alt", ["2024-02-05"], 8, 8);
  await h.command("archive_employee", { id: emp.Alt, archived: true });
}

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

async function openPayroll() {
  await seedFebruary(harness);
  const page = await harness.newPage();
  // 15 March (UTC): the default period is February.
  await page.clock.setFixedTime(new Date(Date.UTC(2024, 2, 15, 10, 0)));
  await page.goto(harness.url + "#/payroll");
  await page.getByText("3 Mitarbeiter").waitFor();
  return page;
}

describe("payroll page", () => {
  it("loads the previous month and shows rows and the weighted total line", async () => {
    harness = await Harness.start();
    const page = await openPayroll();
    assert.deepEqual(
      harness.commands.filter((c) => c.cmd === "report_payroll_overtime"),
      [{ cmd: "report_payroll_overtime", args: { args: { from: "2024-02-01", to: "2024-02-29" } } }],
    );
    const rows = await page
      .getByRole("table", { name: "Lohnkosten" })
      .getByRole("row")
      .evaluateAll((all) => all.map((row) => [...row.querySelectorAll("[role=cell]")].map((cell) => cell.textContent)));
    assert.deepEqual(rows, [
      ["Mitarbeiter", "Zeitraum", "Gesamt", "Normal", "Überst.", "Ø Überst.-Satz", "Überst.-Betrag"],
      ["Anna", PERIOD, "54,00", "44,00", "10,00", "20,00 €/h", "200,00 €"],
      ['Meier; "Hans"', PERIOD, "8,00", "7,00", "1,00", "30,00 €/h", "30,00 €"],
      ["Tom & Jerry <GmbH>", PERIOD, "0,00", "0,00", "0,00", "0,00 €/h", "0,00 €"],
      ["Gesamt", PERIOD, "62,00", "51,00", "11,00", "20,91 €/h", "230,00 €"],
    ]);
    await screenshot(page, "payroll-february");
  });

  it("takes the default period from the UTC date, not the local one", async () => {
    harness = await Harness.start();
    await harness.command("confirm_default_db_path");
    const page = await harness.newPage();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setTimezoneOverride", { timezoneId: "Europe/Berlin" });
    // 00:30 on 1 March in Berlin is still 29 February in UTC: the previous month is January.
    await page.clock.setFixedTime(new Date(Date.UTC(2024, 1, 29, 23, 30)));
    await page.goto(harness.url + "#/payroll");
    await page.getByText("0 Mitarbeiter").waitFor();
    assert.equal(await page.evaluate(() => new Date().getDate()), 1); // local day: 1 March
    assert.equal(await page.getByLabel("Von").inputValue(), "2024-01-01");
    assert.equal(await page.getByLabel("Bis").inputValue(), "2024-01-31");
  });

  it("writes lohnkosten.csv byte for byte, and a csv reader gets the fields back", async () => {
    harness = await Harness.start();
    const page = await openPayroll();
    const file = path.join(harness.home, "Lohn", "lohnkosten februar.csv");
    await fs.mkdir(path.dirname(file), { recursive: true });
    harness.queueSave(file);
    await page.getByRole("button", { name: "CSV exportieren" }).click();
    await harness.waitForMessage(`CSV exportiert:\n${file}`);
    assert.deepEqual(harness.saveRequests, [
      {
        title: "Lohnkosten CSV exportieren …",
        defaultPath: "lohnkosten.csv",
        filters: [{ name: "CSV", extensions: ["csv"] }],
      },
    ]);

    const header = [
      "Mitarbeiter",
      "Zeitraum",
      "Gesamtstunden (h)",
      "Normalstunden (h)",
      "Überstunden (h)",
      "Ø Überstunden-Satz (€/h)",
      "Überstundenbetrag (€)",
    ];
    const expected =
      `\uFEFF${header.join(";")}\n` +
      `Anna;${PERIOD};54,00;44,00;10,00;20,00;200,00\n` +
      `"Meier; ""Hans""";${PERIOD};8,00;7,00;1,00;30,00;30,00\n` +
      `Tom & Jerry <GmbH>;${PERIOD};0,00;0,00;0,00;0,00;0,00\n` +
      `Gesamt;${PERIOD};62,00;51,00;11,00;20,91;230,00`;
    const bytes = await fs.readFile(file);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.ok(bytes.equals(Buffer.from(expected, "utf8")), `written:\n${bytes.toString("utf8")}`);

    assert.deepEqual(await readWithPythonCsv(file), [
      header,
      ["Anna", PERIOD, "54,00", "44,00", "10,00", "20,00", "200,00"],
      ['Meier; "Hans"', PERIOD, "8,00", "7,00", "1,00", "30,00", "30,00"],
      ["Tom & Jerry <GmbH>", PERIOD, "0,00", "0,00", "0,00", "0,00", "0,00"],
      ["Gesamt", PERIOD, "62,00", "51,00", "11,00", "20,91", "230,00"],
    ]);
  });

  it("reports a write that failed instead of announcing the export", async () => {
    harness = await Harness.start();
    const page = await openPayroll();
    const file = path.join(harness.home, "fehlt", "lohnkosten.csv"); // the folder does not exist
    harness.queueSave(file);
    await page.getByRole("button", { name: "CSV exportieren" }).click();
    await harness.waitForMessage(/^CSV-Export fehlgeschlagen:\n.*ENOENT/);
    assert.ok(!harness.messages.some((m) => m.message.startsWith("CSV exportiert:")));
    await assert.rejects(fs.stat(file));
  });

  it("opens the escaped print document in a new window, which starts printing", async () => {
    harness = await Harness.start();
    const page = await openPayroll();
    // The print dialog itself is the system's; count the calls instead.
    await page.context().addInitScript(() => {
      window.print = () => {
        window.__printCalls = (window.__printCalls ?? 0) + 1;
      };
    });
    const popupOpened = page.waitForEvent("popup");
    await page.getByRole("button", { name: "Drucken" }).click();
    const popup = await popupOpened;
    await popup.waitForLoadState();
    assert.match(popup.url(), /^blob:/);
    assert.equal(await popup.title(), `Lohnkosten ${PERIOD}`);
    const source = await popup.evaluate(() => fetch(location.href).then((reply) => reply.text()));
    assert.ok(source.includes("<td>Tom &amp; Jerry &lt;GmbH&gt;</td>"), source);
    assert.ok(source.includes(`<td>Meier; &quot;Hans&quot;</td><td>${PERIOD}</td>`), source);
    const cells = await popup.locator("tbody tr:nth-child(3) td, tfoot td").allTextContents();
    assert.deepEqual(cells, [
      "Tom & Jerry <GmbH>",
      PERIOD,
      "0,00",
      "0,00",
      "0,00",
      "0,00",
      "0,00",
      "Gesamt",
      PERIOD,
      "62,00",
      "51,00",
      "11,00",
      "20,91",
      "230,00",
    ]);
    assert.equal(await popup.evaluate(() => window.__printCalls), 1);
    await popup.emulateMedia({ media: "print" });
    assert.equal(await popup.locator(".no-print").isVisible(), false);
    await popup.emulateMedia({ media: "screen" });
    assert.equal(await popup.locator(".no-print").isVisible(), true);
    assert.deepEqual(harness.messages, []);
  });

  it("says so when the window is refused", async () => {
    harness = await Harness.start();
    const page = await openPayroll();
    await page.evaluate(() => {
      window.open = () => null;
    });
    await page.getByRole("button", { name: "Drucken" }).click();
    await harness.waitForMessage(POPUP_BLOCKED);
  });
});

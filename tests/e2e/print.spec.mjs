// The payroll print view printed to PDF over several A4 pages: the grand total stands once, after
// the last row, and no heading breaks inside its unit.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs/promises";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, artifactsDir, openPrintView, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const EMPLOYEES = 70;

async function seed(h) {
  await h.command("confirm_default_db_path");
  await h.command("add_project", { id: "", name: "Dach" });
  const [project] = await h.command("get_projects");
  for (let i = 0; i < EMPLOYEES; i++) await h.command("add_employee", { id: "", name: `Mitarbeiter ${100 + i}` });
  for (const employee of await h.command("get_employees")) {
    await h.command("set_employee_overtime_rate", { args: { employee_id: employee.id, overtime_rate_eur_h: 30 } });
    await h.command("save_timesheet", {
      payload: {
        employee_id: employee.id,
        week: "2024-W06",
        days: [{ date: "2024-02-05", food_id: null, rows: [{ project_id: project.id, hours: 10, overtime: 2 }] }],
      },
    });
  }
}

// The words of each page of a PDF file, with their boxes in points.
function pdfPages(file) {
  return new Promise((resolve, reject) => {
    execFile("pdftotext", ["-bbox", file, "-"], (error, stdout, stderr) => {
      if (error) return reject(new Error(stderr || error.message));
      const pages = stdout.split("<page ").slice(1);
      resolve(
        pages.map((page) =>
          [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)<\/word>/g)].map(
            ([, x, y, text]) => ({ x: Number(x), y: Number(y), text }),
          ),
        ),
      );
    });
  });
}

describe("print view", () => {
  it("prints the grand total once, after the last row, and keeps (€/h) together", async () => {
    harness = await Harness.start();
    await seed(harness);
    const page = await harness.openAt("#/payroll", new Date(Date.UTC(2024, 2, 15, 10, 0)));
    await page.getByText(`${EMPLOYEES} Mitarbeiter`).waitFor();
    const popup = await openPrintView(page);
    await fs.mkdir(artifactsDir, { recursive: true });
    const file = path.join(artifactsDir, "print-pages.pdf");
    await popup.pdf({ path: file, format: "A4", margin: { top: "1cm", right: "1cm", bottom: "1cm", left: "1cm" } });

    const pages = await pdfPages(file);
    assert.ok(pages.length >= 2, `${pages.length} page(s)`);
    // "Gesamt" in the first column is the total line; the headings' "Gesamt (h)" stand further right.
    const leftEdge = Math.min(...pages.flat().map((word) => word.x));
    const totals = pages.map((words) => words.filter((w) => w.text === "Gesamt" && w.x < leftEdge + 5));
    assert.deepEqual(
      totals.map((found) => found.length),
      pages.map((_, index) => (index === pages.length - 1 ? 1 : 0)),
    );
    const last = pages.at(-1);
    const lastRow = last.filter((w) => w.text === `${100 + EMPLOYEES - 1}`);
    assert.equal(lastRow.length, 1);
    assert.ok(totals.at(-1)[0].y > lastRow[0].y, "the total line stands after the last row");

    // Every page repeats the headings, each unit whole.
    for (const words of pages) {
      const texts = words.map((w) => w.text);
      assert.ok(texts.includes("(€/h)"), texts.join(" "));
      assert.ok(!texts.some((text) => text === "(€/" || text === "h)"), texts.join(" "));
    }
  });
});

// A firm of 100 employees over a year in the default window (1200 × 800): hour totals up to
// 999.999,99, amounts up to 99.999.999,99 €. Names may end in an ellipsis; no figure is ever cut.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness, overflowing, screenshot, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const EMPLOYEES = 100;
// Each employee's year on one project: 9.999,9999 h, 5.000 of them overtime, at 100 €/h and an
// overtime rate of 99,99 €/h; the first one's overtime rate is 9.999,99 €/h.
async function seed(h) {
  await h.command("confirm_default_db_path");
  await h.command("add_project", { id: "", name: "Sanierung Schloss Neuschwanstein, Südflügel und Außenanlagen" });
  await h.command("add_grade", { args: { name: "Meister", rate_eur_h: 100 } });
  const [project] = await h.command("get_projects");
  const [grade] = await h.command("get_grades");
  for (let i = 0; i < EMPLOYEES; i++) {
    await h.command("add_employee", { id: "", name: `Mitarbeiterin ${100 + i} Hans-Jürgen Müller-Lüdenscheidt` });
  }
  const employees = await h.command("get_employees");
  for (const [index, employee] of employees.entries()) {
    const rate = index === 0 ? 9999.99 : 99.99;
    await h.command("set_employee_grade", { args: { employee_id: employee.id, grade_id: grade.id } });
    await h.command("set_employee_overtime_rate", { args: { employee_id: employee.id, overtime_rate_eur_h: rate } });
    await h.command("save_timesheet", {
      payload: {
        employee_id: employee.id,
        week: "2024-W01",
        days: [
          { date: "2024-02-05", food_id: null, rows: [{ project_id: project.id, hours: 9999.9999, overtime: 5000 }] },
        ],
      },
    });
  }
}

async function openPage(route) {
  await seed(harness);
  return harness.openAt(route, new Date(Date.UTC(2024, 2, 15, 10, 0)));
}

describe("the largest figures at 1200 × 800", () => {
  it("payroll: every figure of 100 rows and the total line is whole", async () => {
    harness = await Harness.start();
    const page = await openPage("#/payroll");
    await page.getByText(`${EMPLOYEES} Mitarbeiter`).waitFor();
    await page.getByText("99.495.000,00 €").waitFor();
    await screenshot(page, "figures-payroll");
    const figures = ".pay-row > .pay-cell:not(:first-child)";
    assert.deepEqual(await overflowing(page, figures), []);
    assert.deepEqual(await overflowing(page, ".card"), []);
    const total = await page.locator(".pay-total .pay-cell").allTextContents();
    assert.deepEqual(total.slice(2), ["999.999,99", "499.999,99", "500.000,00", "198,99 €/h", "99.495.000,00 €"]);
    assert.equal(await page.getByText("9.999,99 €/h").count(), 1);
  });

  it("reports: the group table, the hour sums and the project costs show every figure whole", async () => {
    harness = await Harness.start();
    const page = await openPage("#/reports");
    await page.getByLabel("Von (inkl.)").fill("2024-02-01");
    await page.getByLabel("Bis (inkl.)").fill("2024-02-29");
    await page.getByRole("button", { name: "Neu laden" }).click();
    await page.getByText(`${EMPLOYEES} Einträge (gefiltert)`).waitFor();
    await screenshot(page, "figures-reports");
    const figures = [".rep-hours", ".rep-money", ".pc-money", ".pc-hours", ".amount-list > li > :last-child"];
    assert.deepEqual(await overflowing(page, figures.join(", ")), []);
    assert.deepEqual(await overflowing(page, ".card, .report-table-wrap"), []);
    const total = await page.locator(".rep-total [role=cell]").allTextContents();
    assert.deepEqual(total.slice(2), ["999.999,99", "499.999,99", "500.000,00", "99.999.999,00 €"]);
    assert.deepEqual(await page.locator(".pc-total").evaluate((row) => row.innerText.split("\n")), [
      "Gesamt",
      "99.999.999,00 €",
      "999.999,99",
    ]);
  });
});

describe("cut cells", () => {
  it("keep the dots of capital umlauts: Anne and Änne, Olmühle and Ölmühle look different", async () => {
    harness = await Harness.start();
    await harness.command("confirm_default_db_path");
    const rows = [
      ["Anne Weiß", "Olmühle"],
      ["Änne Weiß", "Ölmühle"],
    ];
    for (const [employee, project] of rows) {
      await harness.command("add_employee", { id: "", name: employee });
      await harness.command("add_project", { id: "", name: project });
    }
    const ids = (records) => Object.fromEntries(records.map((record) => [record.name, record.id]));
    const employees = ids(await harness.command("get_employees"));
    const projects = ids(await harness.command("get_projects"));
    for (const [employee, project] of rows) {
      await harness.command("save_timesheet", {
        payload: {
          employee_id: employees[employee],
          week: "2024-W06",
          days: [
            { date: "2024-02-05", food_id: null, rows: [{ project_id: projects[project], hours: 2.5, overtime: 0 }] },
          ],
        },
      });
    }
    const page = await harness.openAt("#/reports", new Date(2024, 1, 20, 10, 0));
    await page.getByRole("option", { name: "Änne Weiß" }).waitFor({ state: "attached" });
    await page.getByRole("button", { name: "Neu laden" }).click();
    await page.getByText("2 Einträge (gefiltert)").waitFor();
    // The stylesheet's Helvetica and Arial as the desktop window finds them here (and Windows has
    // Arial): a metric twin whose capitals with accents rise above a line box of "normal" height.
    // This Chromium takes no substitute for those names and would fall back to a taller font.
    await page.addStyleTag({ content: ':root { font-family: "Liberation Sans", "Nimbus Sans", Arial, sans-serif; }' });
    // The rows' boxes hold the cells with their padding: a glyph cut at a cell shows in them.
    const pictures = async (locator) => Promise.all((await locator.all()).map((line) => line.screenshot()));
    const [anne, aenne] = await pictures(page.locator(".rep-group"));
    assert.ok(!anne.equals(aenne), "the group rows of Anne and Änne look the same");
    const [olmuehle, oelmuehle] = await pictures(page.locator(".rep-costs .pc-row:not(.pc-total)"));
    assert.ok(!olmuehle.equals(oelmuehle), "the cost lines of Olmühle and Ölmühle look the same");
  });
});

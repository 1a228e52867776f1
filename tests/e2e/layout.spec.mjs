// Layout in the window size the shell opens (1200 × 800) with realistic data: long names with
// umlauts and amounts above 10.000 €. Nothing may need sideways scrolling or cut a figure, and the
// print document must fit A4 portrait.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs/promises";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, artifactsDir, openPrintView, overflowing, screenshot, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const EMPLOYEES = ["Hans-Jürgen Müller-Lüdenscheidt", "Jörg Weißenbäcker", "Özlem Çelik-Großmann"];
const PROJECT = "Sanierung Schloss Neuschwanstein, Südflügel und Außenanlagen";

// February 2024, every day 12 hours with 6,4 overtime at 123,45 €/h: 22.912,32 € overtime per
// employee; the pay grade makes the labour costs of the reports five-digit too.
async function seed(h) {
  await h.command("confirm_default_db_path");
  for (const name of EMPLOYEES) await h.command("add_employee", { id: "", name });
  await h.command("add_project", { id: "", name: PROJECT });
  await h.command("add_food", { id: "", name: "Gasthaus „Zur Linde“ Mühlhausen" });
  const employees = await h.command("get_employees");
  const [project] = await h.command("get_projects");
  await h.command("add_grade", { args: { name: "Meister", rate_eur_h: 48.75 } });
  const [grade] = await h.command("get_grades");
  const dates = Array.from({ length: 29 }, (_, i) => `2024-02-${String(i + 1).padStart(2, "0")}`);
  for (const employee of employees) {
    await h.command("set_employee_overtime_rate", { args: { employee_id: employee.id, overtime_rate_eur_h: 123.45 } });
    await h.command("set_employee_grade", { args: { employee_id: employee.id, grade_id: grade.id } });
    await h.command("save_timesheet", {
      payload: {
        employee_id: employee.id,
        week: "2024-W06",
        days: dates.map((date) => ({
          date,
          food_id: null,
          rows: [{ project_id: project.id, hours: 12, overtime: 6.4 }],
        })),
      },
    });
  }
}

async function openPage(route) {
  await seed(harness);
  return harness.openAt(route, new Date(Date.UTC(2024, 2, 15, 10, 0)));
}

// Table cells whose text is cut, leaving out the name columns, which may end in an ellipsis.
function cutCells(page, tableName, nameColumns) {
  return page.getByRole("table", { name: tableName }).evaluate((table, skip) => {
    const cut = [];
    for (const row of table.querySelectorAll("[role=row]")) {
      [...row.querySelectorAll("[role=cell]")].forEach((cell, column) => {
        if (!skip.includes(column) && cell.scrollWidth > cell.clientWidth) {
          cut.push({ column, text: cell.textContent, box: cell.clientWidth, content: cell.scrollWidth });
        }
      });
    }
    return cut;
  }, nameColumns);
}

function pdfWords(file) {
  return new Promise((resolve, reject) => {
    execFile("pdftotext", ["-bbox", file, "-"], (error, stdout, stderr) => {
      if (error) return reject(new Error(stderr || error.message));
      const page = stdout.match(/<page width="([\d.]+)" height="([\d.]+)">/);
      const words = [
        ...stdout.matchAll(/<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g),
      ].map(([, xMin, xMax, text]) => ({ xMin: Number(xMin), xMax: Number(xMax), text: text.replace(/&amp;/g, "&") }));
      resolve({ width: Number(page[1]), height: Number(page[2]), words });
    });
  });
}

describe("layout at 1200 × 800", () => {
  it("payroll: the table fits its card and no figure, heading or period is cut", async () => {
    harness = await Harness.start();
    const page = await openPage("#/payroll");
    await page.getByText("3 Mitarbeiter").waitFor();
    await page.getByText("68.736,96 €").waitFor();
    await screenshot(page, "layout-payroll");
    assert.deepEqual(await overflowing(page, ".card"), []);
    assert.deepEqual(await cutCells(page, "Lohnkosten", [0]), []);
    assert.equal(await page.getByRole("cell", { name: "22.912,32 €" }).count(), 3);
  });

  it("payroll print document: A4 portrait shows the last column whole", async () => {
    harness = await Harness.start();
    const page = await openPage("#/payroll");
    await page.getByText("3 Mitarbeiter").waitFor();
    const popup = await openPrintView(page);
    await fs.mkdir(artifactsDir, { recursive: true });
    const file = path.join(artifactsDir, "layout-print-a4.pdf");
    await popup.pdf({ path: file, format: "A4", margin: { top: "1cm", right: "1cm", bottom: "1cm", left: "1cm" } });

    const { width, height, words } = await pdfWords(file);
    assert.ok(height > width, `portrait page expected, got ${width} × ${height}`);
    const rightEdge = width - 72 / 2.54; // 1 cm in points
    const beyond = words.filter((word) => word.xMax > rightEdge + 0.5);
    assert.deepEqual(beyond, []);
    const texts = words.map((word) => word.text);
    // Last column: its heading, every row's amount and the total.
    assert.ok(texts.includes("Überst.-Betrag") || texts.includes("Überst.-"), texts.join(" "));
    assert.ok(texts.includes("(€)"), texts.join(" "));
    assert.equal(texts.filter((text) => text === "22.912,32").length, 3, texts.join(" "));
    assert.ok(texts.includes("68.736,96"), texts.join(" "));
    // The last column stands right of every other one.
    const amount = words.find((word) => word.text === "68.736,96");
    const rate = words.filter((word) => word.text === "123,45").at(-1);
    assert.ok(amount.xMin > rate.xMax, JSON.stringify({ amount, rate }));
  });

  it("reports: the group table fits its card and no figure is cut", async () => {
    harness = await Harness.start();
    const page = await openPage("#/reports");
    await page.getByLabel("Von (inkl.)").fill("2024-02-01");
    await page.getByLabel("Bis (inkl.)").fill("2024-02-29");
    await page.getByRole("button", { name: "Neu laden" }).click();
    await page.getByText("3 Einträge (gefiltert)").waitFor();
    await screenshot(page, "layout-reports");
    assert.deepEqual(await overflowing(page, ".card, .report-table-wrap"), []);
    assert.deepEqual(await cutCells(page, "Gruppen", [0, 1]), []);
    const costs = await page
      .getByRole("table", { name: "Gruppen" })
      .getByRole("row")
      .last()
      .getByRole("cell")
      .last()
      .textContent();
    assert.match(costs, /^\d{2,3}\.\d{3},\d{2} €$/);
    // The four filters share the width equally, however long a name in their lists is.
    const fields = await page
      .locator(".card .field")
      .evaluateAll((all) => all.map((f) => Math.round(f.getBoundingClientRect().width)));
    assert.equal(fields.length, 4);
    assert.ok(Math.max(...fields) - Math.min(...fields) <= 1, JSON.stringify(fields));
  });

  it("timesheet: headings fit their columns, selects are the stylesheet’s, the meal choice is whole", async () => {
    harness = await Harness.start();
    const page = await openPage("#/");
    await page.locator(".ts-hero-select").selectOption({ label: EMPLOYEES[0] });
    await page.locator(".ts-project").first().waitFor();
    await screenshot(page, "layout-timesheet");

    for (const width of [1200, 1000]) {
      await page.setViewportSize({ width, height: 800 });
      assert.deepEqual(await overflowing(page, ".ts-header > div"), [], `window ${width} px`);
    }
    await page.setViewportSize({ width: 1200, height: 800 });

    const selects = await page.evaluate(() => {
      const canvas = document.createElement("canvas").getContext("2d");
      return [...document.querySelectorAll("select")].map((select) => {
        const style = getComputedStyle(select);
        canvas.font = style.font;
        const textBox = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return {
          hero: select.classList.contains("ts-hero-select"),
          appearance: style.appearance,
          height: select.getBoundingClientRect().height,
          text: select.selectedOptions[0]?.text,
          fits: canvas.measureText(select.selectedOptions[0]?.text ?? "").width <= textBox,
        };
      });
    });
    assert.ok(
      selects.every((s) => s.appearance === "none"),
      JSON.stringify(selects),
    );
    assert.ok(
      selects.filter((s) => !s.hero).every((s) => s.height === 34),
      JSON.stringify(selects),
    );
    const meals = selects.filter((s) => s.text === "— kein Essen —");
    assert.equal(meals.length, 6);
    assert.ok(
      meals.every((s) => s.fits),
      JSON.stringify(meals),
    );
    assert.ok(selects.find((s) => s.hero).fits, JSON.stringify(selects));
  });

  it("timesheet, narrow window: the number fields are named and show what they hold", async () => {
    harness = await Harness.start();
    const page = await openPage("#/");
    await page.locator(".ts-project").first().waitFor();
    const hours = page.getByRole("textbox", { name: "Arbeitszeit Mo, Zeile 1" });
    const overtime = page.getByRole("textbox", { name: "Überst. Sa, Zeile 3" });
    assert.equal(await hours.count(), 1);
    assert.equal(await overtime.count(), 1);
    const hints = page.locator(".ts-numhint");
    assert.equal(await hints.first().isVisible(), false);

    await page.setViewportSize({ width: 800, height: 800 });
    assert.equal(await page.locator(".ts-header").isVisible(), false);
    assert.equal(await hints.count(), 36);
    assert.deepEqual(await page.locator(".ts-dayblock").first().locator(".ts-numhint:visible").allTextContents(), [
      "Arbeitszeit",
      "Überst.",
      "Arbeitszeit",
      "Überst.",
      "Arbeitszeit",
      "Überst.",
    ]);
    // Each hint stands directly above its own field.
    const [hint, field] = await Promise.all([hints.first().boundingBox(), hours.boundingBox()]);
    assert.ok(
      hint.y + hint.height <= field.y + 1 && field.y - (hint.y + hint.height) < 12,
      JSON.stringify({ hint, field }),
    );
    await screenshot(page, "layout-timesheet-narrow");
  });

  it("a disabled primary button looks disabled", async () => {
    harness = await Harness.start();
    const page = await openPage("#/masterdata");
    const add = page.getByRole("button", { name: "Hinzufügen" });
    const look = () =>
      add.evaluate((button) => ({
        opacity: getComputedStyle(button).opacity,
        cursor: getComputedStyle(button).cursor,
      }));
    assert.equal(await add.isDisabled(), true);
    assert.deepEqual(await look(), { opacity: "0.5", cursor: "not-allowed" });
    await page.getByPlaceholder("z. B. Max Mustermann").fill("Bärbel Schäfer");
    assert.deepEqual(await look(), { opacity: "1", cursor: "default" });
  });

  // 113 characters, once with blanks between its parts and once as one word.
  const LONG_NAMES = [
    "Maximiliane-Friederike Hohenzollern-Sigmaringen von und zu Großherzoglich-Mecklenburg-Strelitz-Schwerin-Güstrowsk",
    "M".repeat(113),
  ];

  it("master data: a long name wraps in its card; the card's buttons stay whole inside it", async () => {
    harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
    for (const name of LONG_NAMES) {
      assert.equal(name.length, 113);
      await harness.command("add_employee", { id: "", name });
    }
    const page = await harness.newPage();
    await page.goto(harness.url + "#/masterdata");
    await page.locator(".md-emp-card").nth(1).waitFor();
    await screenshot(page, "layout-masterdata-long-names");
    const outside = await page.locator(".md-emp-card").evaluateAll((cards) =>
      cards.flatMap((card) => {
        const box = card.getBoundingClientRect();
        return [...card.querySelectorAll("button, input, select")]
          .filter((control) => {
            const own = control.getBoundingClientRect();
            return own.left < box.left || own.right > box.right || control.scrollWidth > control.clientWidth;
          })
          .map((control) => control.textContent || control.tagName);
      }),
    );
    assert.deepEqual(outside, []);
    assert.deepEqual(await overflowing(page, ".md-emp-card, .md-emp-name"), []);
  });

  it("payroll print window: long names wrap, every column stays in view", async () => {
    harness = await Harness.start();
    await seed(harness);
    for (const name of LONG_NAMES) await harness.command("add_employee", { id: "", name });
    const page = await harness.openAt("#/payroll", new Date(Date.UTC(2024, 2, 15, 10, 0)));
    await page.getByText("5 Mitarbeiter").waitFor();
    const popup = await openPrintView(page);
    await screenshot(popup, "layout-print-window");
    const view = await popup.evaluate(() => ({
      width: document.documentElement.clientWidth,
      content: document.documentElement.scrollWidth,
      lastCells: [...document.querySelectorAll("tr > :last-child")].map((cell) => cell.getBoundingClientRect().right),
    }));
    assert.ok(view.content <= view.width, JSON.stringify(view));
    assert.ok(
      view.lastCells.every((right) => right <= view.width),
      JSON.stringify(view),
    );
  });

  it("payroll: figures from 1.000.000,00 h and 100.000.000,00 € are whole, the columns in line", async () => {
    harness = await Harness.start();
    await harness.command("confirm_default_db_path");
    await harness.command("add_project", { id: "", name: "Dach" });
    const [project] = await harness.command("get_projects");
    const rows = [
      ["Anna", 1_234_567.89, 1_000_000, 123.45],
      ["Bernd", 98_765_432.1, 12_345_678.9, 9999.99],
    ];
    for (const [name] of rows) await harness.command("add_employee", { id: "", name });
    const employees = await harness.command("get_employees");
    for (const [name, hours, overtime, rate] of rows) {
      const { id } = employees.find((e) => e.name === name);
      await harness.command("set_employee_overtime_rate", { args: { employee_id: id, overtime_rate_eur_h: rate } });
      await harness.command("save_timesheet", {
        payload: {
          employee_id: id,
          week: "2024-W06",
          days: [{ date: "2024-02-05", food_id: null, rows: [{ project_id: project.id, hours, overtime }] }],
        },
      });
    }
    const page = await harness.openAt("#/payroll", new Date(Date.UTC(2024, 2, 15, 10, 0)));
    await page.getByText("2 Mitarbeiter").waitFor();
    await page.getByText("123.450.000,00 €").waitFor();
    await screenshot(page, "layout-payroll-huge-figures");
    assert.deepEqual(await cutCells(page, "Lohnkosten", [0]), []);
    const total = await page.locator(".pay-total .pay-cell").allTextContents();
    assert.deepEqual(total.slice(2), [
      "99.999.999,99",
      "86.654.321,09",
      "13.345.678,90",
      "9.259,93 €/h",
      "123.580.115.543,21 €",
    ]);
    // Every row's cells of a column start at the same place.
    const starts = await page
      .locator(".pay-row")
      .evaluateAll((all) =>
        all.map((row) => [...row.children].map((cell) => Math.round(cell.getBoundingClientRect().left))),
      );
    assert.ok(
      starts.every((row) => JSON.stringify(row) === JSON.stringify(starts[0])),
      JSON.stringify(starts),
    );
  });
});

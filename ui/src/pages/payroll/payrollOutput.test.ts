import { describe, expect, test } from "vitest";
import { csvField } from "../../lib/csv";
import { payrollCsv } from "./payrollCsv";
import type { PayrollRow } from "../../lib/commands";
import { payrollTotals } from "./payrollData";
import { escapeHtml, printDocument } from "./printDocument";

function row(employee_name: string, hours: number, overtime: number, overtimeCost: number): PayrollRow {
  return {
    employee_id: "1",
    employee_name,
    hours_total: hours,
    hours_normal_total: hours - overtime,
    overtime_hours_total: overtime,
    overtime_rate_avg: overtime > 0.000001 ? overtimeCost / overtime : 0,
    overtime_cost_total: overtimeCost,
  };
}

const PERIOD = "01.02.2024 \u2013 29.02.2024";

describe("totals", () => {
  test("the average overtime rate is weighted by hours, not the mean of the row rates", () => {
    const totals = payrollTotals([row("A", 10, 2, 40), row("B", 12, 3, 75)]);
    expect(totals).toEqual({ hours: 22, normalHours: 17, overtimeHours: 5, overtimeCost: 115, overtimeRateAvg: 23 });
  });

  test.each([
    ["no overtime at all", [row("A", 8, 0, 0)], 0],
    ["overtime at the threshold", [row("A", 8, 0.000001, 5)], 0],
    ["no rows", [], 0],
  ])("%s gives the rate 0", (_, rows, rate) => {
    expect(payrollTotals(rows).overtimeRateAvg).toBe(rate);
  });

  test("a missing value counts as 0", () => {
    const broken = { ...row("A", 8, 1, 20), hours_total: null } as unknown as PayrollRow;
    expect(payrollTotals([broken, row("B", 2, 0, 0)]).hours).toBe(2);
  });
});

test.each([
  ["Anna Müller", "Anna Müller"],
  ["Bau; Nord", '"Bau; Nord"'],
  ['Ben "B"', '"Ben ""B"""'],
  ["Zeile\nzwei", '"Zeile\nzwei"'],
  ["Zeile\rzwei", '"Zeile\rzwei"'],
  ["", ""],
])("csvField(%j) is %j", (text, field) => {
  expect(csvField(text)).toBe(field);
});

test("lohnkosten.csv: byte-order mark, header, rows, Gesamt line; only names and period quoted", () => {
  const rows = [row("Meier; Hans", 1234.5, 2, 40), row('Ben "B"', 3, 3, 75)];
  expect(payrollCsv(rows, payrollTotals(rows), PERIOD)).toBe(
    "\uFEFFMitarbeiter;Zeitraum;Gesamtstunden (h);Normalstunden (h);Überstunden (h);Ø Überstunden-Satz (€/h);Überstundenbetrag (€)\n" +
      `"Meier; Hans";${PERIOD};1.234,50;1.232,50;2,00;20,00;40,00\n` +
      `"Ben ""B""";${PERIOD};3,00;0,00;3,00;25,00;75,00\n` +
      `Gesamt;${PERIOD};1.237,50;1.232,50;5,00;23,00;115,00`,
  );
  expect(payrollCsv([], payrollTotals([]), "a;b")).toBe(
    "\uFEFFMitarbeiter;Zeitraum;Gesamtstunden (h);Normalstunden (h);Überstunden (h);Ø Überstunden-Satz (€/h);Überstundenbetrag (€)\n" +
      'Gesamt;"a;b";0,00;0,00;0,00;0,00;0,00',
  );
});

test.each([
  ["Tom & Jerry <GmbH>", "Tom &amp; Jerry &lt;GmbH&gt;"],
  [`"O'Neil"`, "&quot;O&#39;Neil&quot;"],
  ["&amp;", "&amp;amp;"], // one pass: an escape already in the text is escaped again, not kept
  ["plain", "plain"],
])("escapeHtml(%j) is %j", (text, escaped) => {
  expect(escapeHtml(text)).toBe(escaped);
});

describe("print document", () => {
  const rows = [row("Tom & Jerry <GmbH>", 10, 2, 40), row("Zoe", 1234.5, 0, 0)];
  const html = printDocument(rows, payrollTotals(rows), "<01.02.2024> \u2013 29.02.2024");
  const parsed = new DOMParser().parseFromString(html, "text/html");

  test("names and period stand in it as text, escaped", () => {
    expect(html.startsWith("<!DOCTYPE html>")).toBe(true);
    expect(html).toContain("<td>Tom &amp; Jerry &lt;GmbH&gt;</td>");
    expect(parsed.title).toBe("Lohnkosten <01.02.2024> \u2013 29.02.2024");
    expect(parsed.querySelector(".sub")?.textContent).toBe("Zeitraum: <01.02.2024> \u2013 29.02.2024");
    expect(parsed.querySelectorAll("tbody td:first-child").length).toBe(2);
    expect(parsed.querySelector("tbody td")?.textContent).toBe("Tom & Jerry <GmbH>");
  });

  test("holds the table, the total line and the numbers without units", () => {
    const cells = (selector: string) => [...parsed.querySelectorAll(selector)].map((cell) => cell.textContent);
    expect(cells("thead th")).toEqual([
      "Mitarbeiter",
      "Zeitraum",
      "Gesamt (h)",
      "Normal (h)",
      "Überst. (h)",
      "Ø Überst.-Satz (€/h)",
      "Überst.-Betrag (€)",
    ]);
    expect(cells("tbody tr:nth-child(2) td").slice(2)).toEqual(["1.234,50", "1.234,50", "0,00", "0,00", "0,00"]);
    expect(cells("tfoot td")).toEqual([
      "Gesamt",
      "<01.02.2024> \u2013 29.02.2024",
      "1.244,50",
      "1.242,50",
      "2,00",
      "20,00",
      "40,00",
    ]);
  });

  test("has its style rules, the tip hidden in print and starts printing by itself", () => {
    const style = parsed.querySelector("style")?.textContent ?? "";
    for (const rule of [
      "body { font-family: system-ui, -apple-system, Segoe UI, Roboto, Arial, sans-serif; padding: 16px; }",
      "th, td { border-bottom: 1px solid #e5e5e5; padding: 8px 6px; text-align: right; white-space: nowrap; }",
      "tfoot td { font-weight: 600; background: #fff5cc; }",
      "@media print { .no-print { display: none; } }",
    ]) {
      expect(style).toContain(rule);
    }
    // In print the total line stands once after the last row, and a heading keeps its unit whole.
    expect(style).toContain("@media print { tfoot { display: table-row-group; } }");
    expect(style).toContain(".unit { white-space: nowrap; }");
    expect([...parsed.querySelectorAll("thead .unit")].map((unit) => unit.textContent)).toEqual([
      "(h)",
      "(h)",
      "(h)",
      "(€/h)",
      "(€)",
    ]);
    expect(parsed.querySelector('meta[charset="utf-8"]')).not.toBeNull();
    const tip = parsed.querySelector(".no-print");
    expect(tip?.getAttribute("style")).toBe("margin-top:12px; opacity:.7");
    expect(tip?.textContent).toBe("Tipp: Im Druckdialog \u201eAls PDF speichern\u201c wählen.");
    expect(parsed.querySelector("script")?.textContent).toBe("window.print();");
    expect(parsed.body.lastElementChild?.tagName).toBe("SCRIPT");
  });
});

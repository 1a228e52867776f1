import { formatDecimal } from "../../lib/format";
import type { PayrollRow } from "../../lib/commands";
import { employeeName, rowNumbers, totalNumbers, type PayrollTotals } from "./payrollData";

const HTML_ESCAPES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

/** Text made safe for HTML content and attribute values, in one pass. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => HTML_ESCAPES[char]);
}

const STYLE_RULES = [
  "body { font-family: system-ui, -apple-system, Segoe UI, Roboto, Arial, sans-serif; padding: 16px; }",
  "h1 { margin: 0 0 8px; font-size: 20px; }",
  ".sub { opacity: .75; margin-bottom: 12px; }",
  "table { border-collapse: collapse; width: 100%; }",
  "th, td { border-bottom: 1px solid #e5e5e5; padding: 8px 6px; text-align: right; white-space: nowrap; }",
  "th:first-child, td:first-child { text-align: left; }",
  "th:nth-child(2), td:nth-child(2) { text-align: left; }",
  "tfoot td { font-weight: 600; background: #fff5cc; }",
  "@media print { .no-print { display: none; } }",
  // Seven columns fit the width of A4 portrait only in a smaller type with wrapping headings and names.
  "@page { size: A4 portrait; margin: 1cm; }",
  "@media print { body { padding: 0; } table { font-size: 11px; } th, td:first-child { white-space: normal; } }",
  // In the window a long name wraps (inside a word if need be), so that every column stays in view.
  "@media screen { td:first-child { white-space: normal; overflow-wrap: anywhere; } }",
  // A heading may wrap between its words, never inside its unit.
  ".unit { white-space: nowrap; }",
  // The grand total stands once, after the last row, not at the foot of every printed page.
  "@media print { tfoot { display: table-row-group; } }",
];

const HEADER_CELLS = [
  "Mitarbeiter",
  "Zeitraum",
  "Gesamt (h)",
  "Normal (h)",
  "Überst. (h)",
  "Ø Überst.-Satz (€/h)",
  "Überst.-Betrag (€)",
];

/** A heading's text with its unit in parentheses kept on one line: "Gesamt (h)". */
function headerCell(text: string): string {
  const unit = text.match(/^(.*) (\(.*\))$/);
  if (!unit) return escapeHtml(text);
  return `${escapeHtml(unit[1])} <span class="unit">${escapeHtml(unit[2])}</span>`;
}

function tableRow(cell: "th" | "td", escapedCells: readonly string[]): string {
  return `<tr>${escapedCells.map((content) => `<${cell}>${content}</${cell}>`).join("")}</tr>`;
}

/** The printable payroll document; it starts printing as soon as it has been read. */
export function printDocument(rows: readonly PayrollRow[], totals: PayrollTotals, period: string): string {
  const escapedPeriod = escapeHtml(period);
  const bodyRows = rows.map((row) =>
    tableRow("td", [escapeHtml(employeeName(row)), escapedPeriod, ...rowNumbers(row).map(formatDecimal)]),
  );
  return [
    "<!DOCTYPE html>",
    "<html>",
    "<head>",
    '<meta charset="utf-8">',
    `<title>Lohnkosten ${escapedPeriod}</title>`,
    "<style>",
    ...STYLE_RULES,
    "</style>",
    "</head>",
    "<body>",
    "<h1>Lohnkosten</h1>",
    `<div class="sub">Zeitraum: ${escapedPeriod}</div>`,
    "<table>",
    `<thead>${tableRow("th", HEADER_CELLS.map(headerCell))}</thead>`,
    `<tbody>${bodyRows.join("")}</tbody>`,
    `<tfoot>${tableRow("td", ["Gesamt", escapedPeriod, ...totalNumbers(totals).map(formatDecimal)])}</tfoot>`,
    "</table>",
    '<div class="no-print" style="margin-top:12px; opacity:.7">Tipp: Im Druckdialog \u201eAls PDF speichern\u201c wählen.</div>',
    "<script>window.print();</script>",
    "</body>",
    "</html>",
  ].join("\n");
}

// Long enough for the new window to have read the document before its address is released.
const RELEASE_AFTER_MS = 60_000;

/** Opens the document in a new window; false when the web view refuses the window. */
export function openPrintWindow(html: string): boolean {
  const url = URL.createObjectURL(new Blob([html], { type: "text/html" }));
  const opened = window.open(url, "_blank");
  if (!opened) {
    URL.revokeObjectURL(url);
    return false;
  }
  setTimeout(() => URL.revokeObjectURL(url), RELEASE_AFTER_MS);
  return true;
}

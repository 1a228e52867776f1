import { csvField, csvText } from "../../lib/csv";
import { formatDecimal } from "../../lib/format";
import type { PayrollRow } from "../../lib/commands";
import { employeeName, rowNumbers, totalNumbers, type PayrollTotals } from "./payrollData";

const HEADER = [
  "Mitarbeiter",
  "Zeitraum",
  "Gesamtstunden (h)",
  "Normalstunden (h)",
  "Überstunden (h)",
  "Ø Überstunden-Satz (€/h)",
  "Überstundenbetrag (€)",
];

/** The text of lohnkosten.csv; only the name and period fields can need quoting. */
export function payrollCsv(rows: readonly PayrollRow[], totals: PayrollTotals, period: string): string {
  const periodField = csvField(period);
  return csvText([
    HEADER,
    ...rows.map((row) => [csvField(employeeName(row)), periodField, ...rowNumbers(row).map(formatDecimal)]),
    ["Gesamt", periodField, ...totalNumbers(totals).map(formatDecimal)],
  ]);
}

import { csvText, quotedCsvField } from "../../lib/csv";
import { formatDecimal } from "../../lib/format";
import type { GroupTotals, ReportGroup } from "./reportTypes";

const HEADER = ["Mitarbeiter", "Projekt", "Gesamtstunden", "Normalstunden", "Überstunden", "Kosten (€)"];

/**
 * report.csv writes names as they are, double quotes included. Only a name that would break the
 * file's structure is quoted: one holding ";" or a line break (it would shift the columns or split
 * the line), or one starting with a double quote (a reader takes that for an opening quote).
 */
export function reportCsvField(text: string): string {
  return /[;\n\r]/.test(text) || text.startsWith('"') ? quotedCsvField(text) : text;
}

function numbers(sums: GroupTotals): string[] {
  return [sums.total, sums.normal, sums.overtime, sums.cost].map(formatDecimal);
}

/** The text of report.csv for the groups as the table shows them. */
export function reportCsv(groups: readonly ReportGroup[], totals: GroupTotals): string {
  return csvText([
    HEADER,
    ...groups.map((group) => [reportCsvField(group.emp), reportCsvField(group.prj), ...numbers(group)]),
    ["Gesamt", "", ...numbers(totals)],
  ]);
}

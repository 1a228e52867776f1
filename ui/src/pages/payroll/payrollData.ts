import type { PayrollRow } from "../../lib/commands";
import { amount } from "../../lib/replyValues";

export interface PayrollTotals {
  hours: number;
  normalHours: number;
  overtimeHours: number;
  overtimeCost: number;
  /** Overtime amount per overtime hour over all rows, not the mean of the rows' rates. */
  overtimeRateAvg: number;
}

export function payrollTotals(rows: readonly PayrollRow[]): PayrollTotals {
  let hours = 0;
  let normalHours = 0;
  let overtimeHours = 0;
  let overtimeCost = 0;
  for (const row of rows) {
    hours += amount(row.hours_total);
    normalHours += amount(row.hours_normal_total);
    overtimeHours += amount(row.overtime_hours_total);
    overtimeCost += amount(row.overtime_cost_total);
  }
  const overtimeRateAvg = overtimeHours > 0.000001 ? overtimeCost / overtimeHours : 0;
  return { hours, normalHours, overtimeHours, overtimeCost, overtimeRateAvg };
}

/** The five numbers of a row, in the order of the table, the CSV file and the print document. */
export function rowNumbers(row: PayrollRow): number[] {
  return [
    row.hours_total,
    row.hours_normal_total,
    row.overtime_hours_total,
    row.overtime_rate_avg,
    row.overtime_cost_total,
  ].map(amount);
}

export function totalNumbers(totals: PayrollTotals): number[] {
  return [totals.hours, totals.normalHours, totals.overtimeHours, totals.overtimeRateAvg, totals.overtimeCost];
}

export function employeeName(row: PayrollRow): string {
  return typeof row.employee_name === "string" ? row.employee_name : "";
}

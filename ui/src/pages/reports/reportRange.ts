import { monthRange, type DateRange } from "../../lib/calendarDate";

/** The month of the local clock, first to last day. */
export function currentMonthRange(now: Date = new Date()): DateRange {
  return monthRange(now.getFullYear(), now.getMonth());
}

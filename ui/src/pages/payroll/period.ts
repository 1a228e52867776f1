import { monthRange, type DateRange } from "../../lib/calendarDate";

/** The calendar month before the current one, by the UTC date (not the local one). */
export function previousMonthRange(now: Date = new Date()): DateRange {
  const month = now.getUTCMonth();
  return month === 0 ? monthRange(now.getUTCFullYear() - 1, 11) : monthRange(now.getUTCFullYear(), month - 1);
}

/** "YYYY-MM-DD" as DD.MM.YYYY, each part kept as written; anything else is left unchanged. */
export function germanDate(text: string): string {
  const parts = text.split("-");
  if (parts.length !== 3 || parts.some((part) => part === "")) return text;
  const [year, month, day] = parts;
  return `${day}.${month}.${year}`;
}

/** The period as the page, the CSV file and the print document show it. */
export function periodText(from: string, to: string): string {
  return `${germanDate(from)} \u2013 ${germanDate(to)}`;
}

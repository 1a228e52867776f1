// Calendar helpers of the timesheet. Every date here is a UTC calendar date, so the week on screen
// never depends on the computer's time zone.

const DAY_MS = 86_400_000;
const WEEK_MS = 7 * DAY_MS;
const WEEK_TEXT = /^(\d{4})-W(\d{2})$/;

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** UTC midnight of the given calendar day; the day count may run on into later months and years. */
function utcDay(year: number, month: number, day: number): Date {
  // Date.UTC would read the years 0 to 99 as 1900 to 1999.
  const date = new Date(0);
  date.setUTCFullYear(year, month, day);
  return date;
}

/** Monday-based weekday: Monday 0 to Sunday 6. */
function mondayIndex(date: Date): number {
  return (date.getUTCDay() + 6) % 7;
}

function addDays(date: Date, days: number): Date {
  return new Date(date.getTime() + days * DAY_MS);
}

function thursdayOf(date: Date): Date {
  return addDays(date, 3 - mondayIndex(date));
}

/** The ISO week of a day: year of its Thursday and the week number within that year. */
function isoWeekOf(date: Date): { year: number; week: number } {
  const thursday = thursdayOf(date);
  const year = thursday.getUTCFullYear();
  const firstThursday = thursdayOf(utcDay(year, 0, 4));
  return { year, week: 1 + Math.round((thursday.getTime() - firstThursday.getTime()) / WEEK_MS) };
}

/** 52, or 53 in the years whose 28 December (always in the last week) lies in week 53. */
export function weeksInIsoYear(year: number): number {
  return isoWeekOf(utcDay(year, 11, 28)).week;
}

/** A week text naming a week that exists: W01 to W52, W53 only in years that have it. */
export function isRealIsoWeek(text: string): boolean {
  const match = WEEK_TEXT.exec(text);
  if (!match) return false;
  const week = Number(match[2]);
  return week >= 1 && week <= weeksInIsoYear(Number(match[1]));
}

/**
 * UTC midnight of the Monday of an ISO week text such as "2025-W02". Malformed text gives week 1 of
 * the current UTC year; week numbers are not checked against the year's number of weeks.
 */
export function weekStart(weekText: string): Date {
  const match = WEEK_TEXT.exec(weekText);
  const year = match ? Number(match[1]) : new Date().getUTCFullYear();
  const week = match ? Number(match[2]) : 1;
  // 4 January always lies in ISO week 1.
  const inWeek = utcDay(year, 0, 4 + (week - 1) * 7);
  return addDays(inWeek, -mondayIndex(inWeek));
}

/** Monday to Saturday of the week. */
export function weekDates(weekText: string): Date[] {
  const monday = weekStart(weekText);
  return Array.from({ length: 6 }, (_, i) => addDays(monday, i));
}

/** YYYY-MM-DD. */
export function utcIsoDate(date: Date): string {
  const year = String(date.getUTCFullYear()).padStart(4, "0");
  return `${year}-${twoDigits(date.getUTCMonth() + 1)}-${twoDigits(date.getUTCDate())}`;
}

/** DD.MM. */
export function dayLabel(date: Date): string {
  return `${twoDigits(date.getUTCDate())}.${twoDigits(date.getUTCMonth() + 1)}.`;
}

/** Today's ISO week (by the UTC date) as a week text. */
export function currentIsoWeek(): string {
  const now = new Date();
  const { year, week } = isoWeekOf(utcDay(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate()));
  return `${String(year).padStart(4, "0")}-W${twoDigits(week)}`;
}

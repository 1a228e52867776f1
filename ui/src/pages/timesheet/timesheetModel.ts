// The week on screen and the pure steps that change it, read it from a reply and turn it into the
// record that is saved.

import type { DayInput, SaveTimesheetPayload } from "../../lib/commands";
import { utcIsoDate } from "./dates";
import { isUnreadableDecimal, parseDecimal } from "./parseDecimal";

export const dayKeys = ["Mo", "Di", "Mi", "Do", "Fr", "Sa"] as const;
export type DayKey = (typeof dayKeys)[number];

export const ROWS_PER_DAY = 3;

/** One row as typed: texts, so that the fields keep exactly what the user wrote. */
export interface PageRow {
  projectId: string;
  hours: string;
  overtime: string;
}

export interface PageDay {
  rows: PageRow[];
  foodId: string;
}

export type WeekRows = Record<DayKey, PageDay>;

export function emptyRow(): PageRow {
  return { projectId: "", hours: "", overtime: "" };
}

export function emptyDay(): PageDay {
  return { rows: Array.from({ length: ROWS_PER_DAY }, emptyRow), foodId: "" };
}

export function emptyWeek(): WeekRows {
  return Object.fromEntries(dayKeys.map((key) => [key, emptyDay()])) as WeekRows;
}

/** Time without a project cannot be costed, so such a row is marked and blocks the save. */
export function rowHasWorkNoProject(row: PageRow): boolean {
  const hasWork = parseDecimal(row.hours) > 0 || parseDecimal(row.overtime) > 0;
  return hasWork && row.projectId.trim() === "";
}

/** The working time of a day; overtime is part of it and is not added again. */
export function dayTotal(day: PageDay): number {
  return day.rows.reduce((sum, row) => sum + parseDecimal(row.hours), 0);
}

export interface MissingProject {
  day: DayKey;
  rowNumber: number;
}

export function firstRowMissingProject(week: WeekRows): MissingProject | null {
  for (const day of dayKeys) {
    const index = week[day].rows.findIndex(rowHasWorkNoProject);
    if (index >= 0) return { day, rowNumber: index + 1 };
  }
  return null;
}

export interface UnreadableNumber {
  day: DayKey;
  rowNumber: number;
  text: string;
}

/** The first hours or overtime text, in day and row order, that would otherwise be saved as 0. */
export function firstUnreadableNumber(week: WeekRows): UnreadableNumber | null {
  for (const day of dayKeys) {
    for (const [index, row] of week[day].rows.entries()) {
      const text = [row.hours, row.overtime].find(isUnreadableDecimal);
      if (text !== undefined) return { day, rowNumber: index + 1, text };
    }
  }
  return null;
}

// The edits below give a new record only to the day that changed, so the other days are not redrawn.

export function withRowChange(week: WeekRows, day: DayKey, index: number, change: Partial<PageRow>): WeekRows {
  const rows = week[day].rows.map((row, i) => (i === index ? { ...row, ...change } : row));
  return { ...week, [day]: { ...week[day], rows } };
}

export function withFoodChange(week: WeekRows, day: DayKey, foodId: string): WeekRows {
  return { ...week, [day]: { ...week[day], foodId } };
}

/** Copies Monday's first row and meal to Tuesday to Saturday; their other rows stay. */
export function filledFromMonday(week: WeekRows): WeekRows {
  const monday = week.Mo;
  const next = { ...week };
  for (const day of dayKeys.slice(1)) {
    const rows = week[day].rows.map((row, i) => (i === 0 ? { ...monday.rows[0] } : row));
    next[day] = { rows, foodId: monday.foodId };
  }
  return next;
}

function numberText(value: unknown): string {
  return typeof value === "number" && value !== 0 ? String(value) : "";
}

function pageDayFrom(day: DayInput): PageDay {
  const stored = Array.isArray(day.rows) ? day.rows.slice(0, ROWS_PER_DAY) : [];
  const rows = stored.map((row) => ({
    projectId: row.project_id ?? "",
    hours: numberText(row.hours),
    overtime: numberText(row.overtime),
  }));
  while (rows.length < ROWS_PER_DAY) rows.push(emptyRow());
  return { rows, foodId: day.food_id ?? "" };
}

/** The week from get_timesheet's reply, matched by date; a day the reply lacks is empty. */
export function weekFromReply(reply: unknown, dates: string[]): WeekRows {
  const byDate = new Map<string, DayInput>();
  if (Array.isArray(reply)) {
    for (const day of reply as DayInput[]) {
      if (day && typeof day === "object" && !byDate.has(day.date)) byDate.set(day.date, day);
    }
  }
  const week = {} as WeekRows;
  dayKeys.forEach((key, i) => {
    const day = byDate.get(dates[i]);
    week[key] = day ? pageDayFrom(day) : emptyDay();
  });
  return week;
}

/** The whole week, six days of three rows each, also where nothing was typed. */
export function buildPayload(employeeId: string, week: string, dates: Date[], rows: WeekRows): SaveTimesheetPayload {
  return {
    employee_id: employeeId,
    week,
    days: dayKeys.map((key, i) => ({
      date: utcIsoDate(dates[i]),
      food_id: rows[key].foodId || null,
      rows: rows[key].rows.map((row) => ({
        project_id: row.projectId || null,
        hours: parseDecimal(row.hours),
        overtime: parseDecimal(row.overtime),
      })),
    })),
  };
}

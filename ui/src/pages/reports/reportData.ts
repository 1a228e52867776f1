// Everything the reports page shows, computed from the stored lists and the two filters.
import { amount } from "../../lib/replyValues";
import type { EntryRow, MealRow, NamedRecord, ProjectCostRow } from "../../lib/commands";
import type { GroupTotals, NamedAmount, ReportGroup } from "./reportTypes";

export interface ReportInput {
  employees: readonly NamedRecord[];
  projects: readonly NamedRecord[];
  foods: readonly NamedRecord[];
  entries: readonly EntryRow[];
  meals: readonly MealRow[];
  projectCosts: readonly ProjectCostRow[];
  /** An employee id, or "" for all. */
  employeeFilter: string;
  /** A project id, or "" for all. */
  projectFilter: string;
}

export interface ReportView {
  groups: ReportGroup[];
  totals: GroupTotals;
  hoursPerProject: NamedAmount[];
  hoursPerEmployee: NamedAmount[];
  mealsPerFood: NamedAmount[];
  mealsPerEmployee: NamedAmount[];
  projectCosts: ProjectCostRow[];
  projectCostTotals: { cost: number; hours: number };
}

const germanCollator = new Intl.Collator("de");

// Blank as the native side defines it: nothing but Unicode White_Space characters.
const BLANK = /^[\t\n\v\f\r\u0020\u0085\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000]*$/;

/** Looks a name up by id; an id of an archived or deleted record shows as "#" and the id. */
export type NameLookup = (id: string | null | undefined) => string;

export function nameLookup(records: readonly NamedRecord[]): NameLookup {
  const names = new Map(records.map((record) => [record.id, record.name]));
  return (id) => names.get(id ?? "") ?? `#${id ?? ""}`;
}

export function filterEntries(entries: readonly EntryRow[], employeeFilter: string, projectFilter: string) {
  return entries.filter(
    (entry) =>
      (employeeFilter === "" || entry.employee_id === employeeFilter) &&
      (projectFilter === "" || entry.project_id === projectFilter),
  );
}

/**
 * Meals of the filtered employee. With a project filter a meal counts only on a day on which its
 * employee worked on that project, that is, when the filtered entries hold that employee and day.
 */
export function filterMeals(
  meals: readonly MealRow[],
  filteredEntries: readonly EntryRow[],
  employeeFilter: string,
  projectFilter: string,
) {
  const byEmployee = meals.filter((meal) => employeeFilter === "" || meal.employee_id === employeeFilter);
  if (projectFilter === "") return byEmployee;
  const workedDays = new Set(filteredEntries.map((entry) => JSON.stringify([entry.employee_id, entry.work_date])));
  return byEmployee.filter((meal) => workedDays.has(JSON.stringify([meal.employee_id, meal.work_date])));
}

export function hasFood(meal: MealRow): boolean {
  return typeof meal.food_id === "string" && !BLANK.test(meal.food_id);
}

function byGermanName(a: { name: string }, b: { name: string }) {
  return germanCollator.compare(a.name, b.name);
}

/** One group per pair of names, so two employees (or projects) of the same name share a group. */
export function groupEntries(entries: readonly EntryRow[], employeeName: NameLookup, projectName: NameLookup) {
  const groups = new Map<string, ReportGroup>();
  for (const entry of entries) {
    const emp = employeeName(entry.employee_id);
    const prj = projectName(entry.project_id);
    const key = JSON.stringify([emp, prj]);
    let group = groups.get(key);
    if (!group) {
      group = { emp, prj, total: 0, normal: 0, overtime: 0, cost: 0 };
      groups.set(key, group);
    }
    const hours = amount(entry.hours);
    const overtime = amount(entry.overtime);
    group.total += hours;
    group.normal += Math.max(0, hours - overtime);
    group.overtime += overtime;
    group.cost += amount(entry.cost_eur);
  }
  return [...groups.values()].sort(
    (a, b) => germanCollator.compare(a.emp, b.emp) || germanCollator.compare(a.prj, b.prj),
  );
}

export function groupTotals(groups: readonly ReportGroup[]): GroupTotals {
  const totals: GroupTotals = { total: 0, normal: 0, overtime: 0, cost: 0 };
  for (const group of groups) {
    totals.total += group.total;
    totals.normal += group.normal;
    totals.overtime += group.overtime;
    totals.cost += group.cost;
  }
  return totals;
}

/** Sums (or counts, with a value of 1) per name, ordered by name under German collation. */
export function sumByName<T>(items: readonly T[], nameOf: (item: T) => string, valueOf: (item: T) => number) {
  const sums = new Map<string, number>();
  for (const item of items) {
    const name = nameOf(item);
    sums.set(name, (sums.get(name) ?? 0) + valueOf(item));
  }
  return [...sums].map(([name, value]) => ({ name, amount: value })).sort(byGermanName);
}

export function buildReportView(input: ReportInput): ReportView {
  const employeeName = nameLookup(input.employees);
  const projectName = nameLookup(input.projects);
  const foodName = nameLookup(input.foods);

  const entries = filterEntries(input.entries, input.employeeFilter, input.projectFilter);
  const meals = filterMeals(input.meals, entries, input.employeeFilter, input.projectFilter).filter(hasFood);
  const groups = groupEntries(entries, employeeName, projectName);

  // The cost card follows the project filter only: it always shows every employee's costs.
  const projectCosts = input.projectFilter
    ? input.projectCosts.filter((row) => row.project_id === input.projectFilter)
    : [...input.projectCosts];
  const projectCostTotals = { cost: 0, hours: 0 };
  for (const row of projectCosts) {
    projectCostTotals.cost += amount(row.cost_total);
    projectCostTotals.hours += amount(row.hours_total);
  }

  return {
    groups,
    totals: groupTotals(groups),
    hoursPerProject: sumByName(
      entries,
      (entry) => projectName(entry.project_id),
      (entry) => amount(entry.hours),
    ),
    hoursPerEmployee: sumByName(
      entries,
      (entry) => employeeName(entry.employee_id),
      (entry) => amount(entry.hours),
    ),
    mealsPerFood: sumByName(
      meals,
      (meal) => foodName(meal.food_id),
      () => 1,
    ),
    mealsPerEmployee: sumByName(
      meals,
      (meal) => employeeName(meal.employee_id),
      () => 1,
    ),
    projectCosts,
    projectCostTotals,
  };
}

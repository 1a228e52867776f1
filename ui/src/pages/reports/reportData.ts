// Everything the reports page shows, computed from the stored lists and the two filters. A year
// holds about a hundred thousand entries, so the entries are walked once, without a string built
// per entry: names are looked up once per id, groups are found through one map per employee name.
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
type NameLookup = (id: string | null | undefined) => string;

function nameLookup(records: readonly NamedRecord[]): NameLookup {
  const names = new Map(records.map((record) => [record.id, record.name]));
  return (id) => {
    const key = id ?? "";
    let name = names.get(key);
    if (name === undefined) {
      // Remembered, so an unknown id costs one string however many entries carry it.
      name = `#${key}`;
      names.set(key, name);
    }
    return name;
  };
}

function hasFood(meal: MealRow): boolean {
  return typeof meal.food_id === "string" && !BLANK.test(meal.food_id);
}

function addTo(sums: Map<string, number>, name: string, value: number) {
  sums.set(name, (sums.get(name) ?? 0) + value);
}

function byGermanName(a: NamedAmount, b: NamedAmount) {
  return germanCollator.compare(a.name, b.name);
}

function sortedByName(sums: Map<string, number>): NamedAmount[] {
  return Array.from(sums, ([name, value]) => ({ name, amount: value })).sort(byGermanName);
}

/** Each name's place under German collation; names the collation holds equal share a place. */
function collationRanks(names: Iterable<string>): Map<string, number> {
  const sorted = [...names].sort(germanCollator.compare);
  const ranks = new Map<string, number>();
  let rank = 0;
  sorted.forEach((name, i) => {
    if (i > 0 && germanCollator.compare(sorted[i - 1], name) !== 0) rank++;
    ranks.set(name, rank);
  });
  return ranks;
}

/**
 * Groups by employee name, then project name, under German collation. Comparing precomputed
 * places gives the order the collator would give, with far fewer collator calls; the stable sort
 * keeps groups the collation holds equal in the order they first appeared.
 */
function sortGroups(groups: ReportGroup[], employeeNames: Iterable<string>, projectNames: Iterable<string>) {
  const empRank = collationRanks(employeeNames);
  const prjRank = collationRanks(projectNames);
  return groups.sort((a, b) => empRank.get(a.emp)! - empRank.get(b.emp)! || prjRank.get(a.prj)! - prjRank.get(b.prj)!);
}

function groupTotals(groups: readonly ReportGroup[]): GroupTotals {
  const totals: GroupTotals = { total: 0, normal: 0, overtime: 0, cost: 0 };
  for (const group of groups) {
    totals.total += group.total;
    totals.normal += group.normal;
    totals.overtime += group.overtime;
    totals.cost += group.cost;
  }
  return totals;
}

export function buildReportView(input: ReportInput): ReportView {
  const { employeeFilter, projectFilter } = input;
  const employeeName = nameLookup(input.employees);
  const projectName = nameLookup(input.projects);
  const foodName = nameLookup(input.foods);

  // One group per pair of names, so two employees (or projects) of the same name share a group.
  const groups: ReportGroup[] = [];
  const groupsByEmployee = new Map<string, Map<string, ReportGroup>>();
  const hoursPerProject = new Map<string, number>();
  const hoursPerEmployee = new Map<string, number>();
  // With a project filter a meal counts only on a day on which its employee worked on that
  // project: the days of the filtered entries, per employee id.
  const workedDays = projectFilter === "" ? null : new Map<string, Set<string>>();

  for (const entry of input.entries) {
    if (employeeFilter !== "" && entry.employee_id !== employeeFilter) continue;
    if (projectFilter !== "" && entry.project_id !== projectFilter) continue;
    const emp = employeeName(entry.employee_id);
    const prj = projectName(entry.project_id);
    let byProject = groupsByEmployee.get(emp);
    if (!byProject) {
      byProject = new Map();
      groupsByEmployee.set(emp, byProject);
    }
    let group = byProject.get(prj);
    if (!group) {
      group = { emp, prj, total: 0, normal: 0, overtime: 0, cost: 0 };
      byProject.set(prj, group);
      groups.push(group);
    }
    const hours = amount(entry.hours);
    const overtime = amount(entry.overtime);
    group.total += hours;
    group.normal += Math.max(0, hours - overtime);
    group.overtime += overtime;
    group.cost += amount(entry.cost_eur);
    addTo(hoursPerProject, prj, hours);
    addTo(hoursPerEmployee, emp, hours);
    if (workedDays) {
      let days = workedDays.get(entry.employee_id);
      if (!days) {
        days = new Set();
        workedDays.set(entry.employee_id, days);
      }
      days.add(entry.work_date);
    }
  }

  const mealsPerFood = new Map<string, number>();
  const mealsPerEmployee = new Map<string, number>();
  for (const meal of input.meals) {
    if (employeeFilter !== "" && meal.employee_id !== employeeFilter) continue;
    if (workedDays && !workedDays.get(meal.employee_id)?.has(meal.work_date)) continue;
    if (!hasFood(meal)) continue;
    addTo(mealsPerFood, foodName(meal.food_id), 1);
    addTo(mealsPerEmployee, employeeName(meal.employee_id), 1);
  }

  sortGroups(groups, hoursPerEmployee.keys(), hoursPerProject.keys());

  // The cost card follows the project filter only: it always shows every employee's costs.
  const projectCosts = projectFilter
    ? input.projectCosts.filter((row) => row.project_id === projectFilter)
    : [...input.projectCosts];
  const projectCostTotals = { cost: 0, hours: 0 };
  for (const row of projectCosts) {
    projectCostTotals.cost += amount(row.cost_total);
    projectCostTotals.hours += amount(row.hours_total);
  }

  return {
    groups,
    totals: groupTotals(groups),
    hoursPerProject: sortedByName(hoursPerProject),
    hoursPerEmployee: sortedByName(hoursPerEmployee),
    mealsPerFood: sortedByName(mealsPerFood),
    mealsPerEmployee: sortedByName(mealsPerEmployee),
    projectCosts,
    projectCostTotals,
  };
}

// The master lists as the pages ask for them: all together, so one failure fails the whole load.

import {
  getEmployees,
  getEmployeesEx,
  getFoods,
  getGrades,
  getProjects,
  getProjectsEx,
  type NamedRecord,
} from "./commands";
import { list } from "./replyValues";

export interface ActiveLists {
  employees: NamedRecord[];
  projects: NamedRecord[];
  foods: NamedRecord[];
}

/** Active employees and projects and the meal options; rejects when any of them fails. */
export async function fetchActiveLists(): Promise<ActiveLists> {
  const [employees, projects, foods] = await Promise.all([getEmployees(), getProjects(), getFoods()]);
  return { employees: list(employees), projects: list(projects), foods: list(foods) };
}

/** The raw replies of all four lists, archived records included; rejects when any of them fails. */
export async function fetchAllLists(): Promise<{
  employees: unknown;
  projects: unknown;
  foods: unknown;
  grades: unknown;
}> {
  const [employees, projects, foods, grades] = await Promise.all([
    getEmployeesEx(),
    getProjectsEx(),
    getFoods(),
    getGrades(),
  ]);
  return { employees, projects, foods, grades };
}

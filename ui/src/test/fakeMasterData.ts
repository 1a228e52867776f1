// Test fixture: a small in-memory stand-in for the master-data commands behind the fake bridge,
// so that the page's reloads show what its changes did.
import { installFakeBridge } from "./fakeBridge";

export interface StoredEmployee {
  id: string;
  name: string;
  grade_id: string | null;
  is_archived: boolean;
  overtime_rate_eur_h: number;
}
export interface StoredProject {
  id: string;
  name: string;
  is_archived: boolean;
}
export interface StoredGrade {
  id: string;
  name: string;
  rate_eur_h: number;
  rate_overtime_eur_h: number;
}
export interface StoredFood {
  id: string;
  name: string;
}

export interface FakeStore {
  employees: StoredEmployee[];
  projects: StoredProject[];
  grades: StoredGrade[];
  foods: StoredFood[];
  /** Time entries per employee id and per project id. */
  entries: Record<string, number>;
}

type Args = Record<string, unknown>;

export function installFakeMasterData(initial: Partial<FakeStore> = {}) {
  const store: FakeStore = { employees: [], projects: [], grades: [], foods: [], entries: {}, ...initial };
  let nextKey = 100;
  const key = () => String(nextKey++);
  const args = (a: unknown) => (a ?? {}) as Args;
  const inner = (a: unknown) => args(a).args as Args;
  const findEmployee = (id: unknown) => store.employees.find((e) => e.id === id);
  const findProject = (id: unknown) => store.projects.find((p) => p.id === id);

  const fake = installFakeBridge({
    get_employees_ex: () => store.employees.map((e) => ({ ...e })),
    get_projects_ex: () => store.projects.map((p) => ({ ...p })),
    get_foods: () => store.foods.map((f) => ({ ...f })),
    get_grades: () => store.grades.map((g) => ({ ...g })),
    add_employee: (a) => {
      store.employees.push({
        id: key(),
        name: String(args(a).name),
        grade_id: null,
        is_archived: false,
        overtime_rate_eur_h: 0,
      });
      return null;
    },
    add_project: (a) => {
      store.projects.push({ id: key(), name: String(args(a).name), is_archived: false });
      return null;
    },
    add_food: (a) => {
      store.foods.push({ id: key(), name: String(args(a).name) });
      return null;
    },
    archive_employee: (a) => {
      const employee = findEmployee(args(a).id);
      if (employee) employee.is_archived = args(a).archived === true;
      return null;
    },
    archive_project: (a) => {
      const project = findProject(args(a).id);
      if (project) project.is_archived = args(a).archived === true;
      return null;
    },
    delete_employee_checked: (a) => {
      const { id, force } = args(a);
      const count = store.entries[String(id)] ?? 0;
      if (count > 0 && force !== true) {
        throw `Mitarbeiter kann nicht gelöscht werden: Es gibt ${count} Zeiteinträge.\nTipp: Mitarbeiter archivieren.`;
      }
      store.employees = store.employees.filter((e) => e.id !== id);
      return null;
    },
    delete_project_checked: (a) => {
      const { id, force } = args(a);
      const count = store.entries[String(id)] ?? 0;
      if (count > 0 && force !== true) {
        throw `Projekt kann nicht gelöscht werden: Es wird in ${count} Zeiteinträgen verwendet.\nTipp: Projekt archivieren.`;
      }
      store.projects = store.projects.filter((p) => p.id !== id);
      return null;
    },
    set_employee_grade: (a) => {
      const { employee_id, grade_id } = inner(a);
      if (grade_id !== null && !store.grades.some((g) => g.id === grade_id)) {
        throw "UPDATE employees fehlgeschlagen: FOREIGN KEY constraint failed";
      }
      const employee = findEmployee(employee_id);
      if (employee) employee.grade_id = grade_id as string | null;
      return null;
    },
    set_employee_overtime_rate: (a) => {
      const { employee_id, overtime_rate_eur_h } = inner(a);
      const employee = findEmployee(employee_id);
      if (employee) employee.overtime_rate_eur_h = overtime_rate_eur_h as number;
      return null;
    },
    add_grade: (a) => {
      const { name, rate_eur_h, rate_overtime_eur_h } = inner(a);
      store.grades.push({
        id: key(),
        name: String(name),
        rate_eur_h: rate_eur_h as number,
        rate_overtime_eur_h: (rate_overtime_eur_h as number) ?? 0,
      });
      return null;
    },
    update_grade: (a) => {
      const { id, name, rate_eur_h } = inner(a);
      const grade = store.grades.find((g) => g.id === id);
      if (grade) Object.assign(grade, { name, rate_eur_h, rate_overtime_eur_h: 0 });
      return null;
    },
    delete_grade: (a) => {
      const { id } = args(a);
      for (const e of store.employees) if (e.grade_id === id) e.grade_id = null;
      store.grades = store.grades.filter((g) => g.id !== id);
      return null;
    },
    delete_food: (a) => {
      store.foods = store.foods.filter((f) => f.id !== args(a).id);
      return null;
    },
  });
  return { ...fake, store };
}

export function employee(id: string, name: string, extra: Partial<StoredEmployee> = {}): StoredEmployee {
  return { id, name, grade_id: null, is_archived: false, overtime_rate_eur_h: 0, ...extra };
}

export function project(id: string, name: string, is_archived = false): StoredProject {
  return { id, name, is_archived };
}

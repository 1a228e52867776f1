// Test fixture: a small in-memory stand-in for the master-data commands behind the fake bridge,
// so that the page's reloads show what its changes did. It answers as the native side does: names
// stored trimmed, ids read as numbers, lists by name in byte order that never fail, and the same
// error texts, also while `databaseError` stands for a database that refuses every statement.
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
  /** Time entries per employee id and per project id, by the id text they were saved under. */
  entries: Record<string, number>;
  /** Saved time entries that froze each grade, by grade id. */
  gradeEntries: Record<string, number>;
  /** While set, the database's own text for every statement it refuses ("database is locked"). */
  databaseError?: string;
}

type Args = Record<string, unknown>;

// Unicode White_Space, as the native side trims names.
const EDGE_WHITE_SPACE =
  /^[\t\n\v\f\r\u0020\u0085\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000]+|[\t\n\v\f\r\u0020\u0085\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000]+$/g;

export function trimWhiteSpace(name: unknown): string {
  return String(name).replace(EDGE_WHITE_SPACE, "");
}

const INT64_MIN = -(2n ** 63n);
const INT64_MAX = 2n ** 63n - 1n;

/** An id as a key: optional sign, ASCII digits, within 64 bits; anything else is no id. */
export function parseId(id: unknown): bigint | null {
  if (typeof id !== "string" || !/^[+-]?[0-9]+$/.test(id)) return null;
  const key = BigInt(id);
  return key < INT64_MIN || key > INT64_MAX ? null : key;
}

// SQLite's BINARY order: UTF-8 bytes, which is the order of code points.
function byteOrder(a: string, b: string): number {
  const left = Array.from(a, (c) => c.codePointAt(0)!);
  const right = Array.from(b, (c) => c.codePointAt(0)!);
  for (let i = 0; i < Math.min(left.length, right.length); i++) {
    if (left[i] !== right[i]) return left[i] - right[i];
  }
  return left.length - right.length;
}

function byName<T extends { name: string }>(rows: T[]): T[] {
  return rows.map((row) => ({ ...row })).sort((a, b) => byteOrder(a.name, b.name));
}

export function installFakeMasterData(initial: Partial<FakeStore> = {}) {
  const store: FakeStore = {
    employees: [],
    projects: [],
    grades: [],
    foods: [],
    entries: {},
    gradeEntries: {},
    ...initial,
  };
  let nextKey = 100;
  const key = () => String(nextKey++);
  const args = (a: unknown) => (a ?? {}) as Args;
  const inner = (a: unknown) => args(a).args as Args;
  const byKey = <T extends { id: string }>(rows: T[], id: bigint) => rows.find((row) => BigInt(row.id) === id);
  /** Throws the database's text behind the command's prefix while the database refuses. */
  const refused = (prefix: string) => {
    if (store.databaseError !== undefined) throw prefix + store.databaseError;
  };
  const list = <T extends { name: string }>(rows: T[], include?: (row: T) => boolean) =>
    store.databaseError === undefined ? byName(include ? rows.filter(include) : rows) : [];
  const activeUnlessAll = (a: unknown) => (row: { is_archived: boolean }) =>
    inner(a)?.include_archived === true || !row.is_archived;

  type Kind = "employees" | "projects";
  const archive = (kind: Kind, invalid: string) => (a: unknown) => {
    const id = parseId(args(a).id);
    if (id === null) throw invalid;
    refused("Archivieren fehlgeschlagen: ");
    const row = byKey<StoredEmployee | StoredProject>(store[kind], id);
    if (row) row.is_archived = args(a).archived === true;
    return null;
  };
  const remove = (kind: Kind, id: bigint) => {
    if (kind === "employees") store.employees = store.employees.filter((e) => BigInt(e.id) !== id);
    else store.projects = store.projects.filter((p) => BigInt(p.id) !== id);
  };
  /** The checked deletion: refused while entries name the id, unless forced; then both go. */
  const checkedDelete = (kind: Kind, invalid: string, refusal: (count: number) => string) => (a: unknown) => {
    const { id, force } = args(a);
    const text = String(id);
    // A count that cannot be taken counts as none.
    const count = store.databaseError === undefined ? (store.entries[text] ?? 0) : 0;
    if (count > 0 && force !== true) throw refusal(count);
    const key = parseId(id);
    if (key === null) throw invalid;
    refused("Löschen fehlgeschlagen: ");
    remove(kind, key);
    delete store.entries[text];
    return null;
  };
  const employeeUpdate = (employeeId: unknown) => {
    const id = parseId(employeeId);
    if (id === null) throw "employee_id ungültig";
    return id;
  };

  const fake = installFakeBridge({
    get_employees_ex: (a) => list(store.employees, activeUnlessAll(a)),
    get_projects_ex: (a) => list(store.projects, activeUnlessAll(a)),
    get_foods: () => list(store.foods),
    get_grades: () => list(store.grades),
    add_employee: (a) => {
      refused("Mitarbeiter konnte nicht hinzugefügt werden: ");
      const name = trimWhiteSpace(args(a).name);
      store.employees.push({ id: key(), name, grade_id: null, is_archived: false, overtime_rate_eur_h: 0 });
      return null;
    },
    add_project: (a) => {
      refused("Projekt konnte nicht hinzugefügt werden: ");
      store.projects.push({ id: key(), name: trimWhiteSpace(args(a).name), is_archived: false });
      return null;
    },
    add_food: (a) => {
      refused("Restaurant konnte nicht hinzugefügt werden: ");
      store.foods.push({ id: key(), name: trimWhiteSpace(args(a).name) });
      return null;
    },
    archive_employee: archive("employees", "Ungültige Mitarbeiter-ID"),
    archive_project: archive("projects", "Ungültige Projekt-ID"),
    delete_employee_checked: checkedDelete(
      "employees",
      "Ungültige Mitarbeiter-ID",
      (count) =>
        `Mitarbeiter kann nicht gelöscht werden: Es gibt ${count} Zeiteinträge.\nTipp: Mitarbeiter archivieren.`,
    ),
    delete_project_checked: checkedDelete(
      "projects",
      "Ungültige Projekt-ID",
      (count) =>
        `Projekt kann nicht gelöscht werden: Es wird in ${count} Zeiteinträgen verwendet.\nTipp: Projekt archivieren.`,
    ),
    set_employee_grade: (a) => {
      const { employee_id, grade_id } = inner(a);
      const id = employeeUpdate(employee_id);
      let grade: string | null = null;
      if (typeof grade_id === "string" && grade_id !== "") {
        const gradeKey = parseId(grade_id);
        if (gradeKey === null) throw "grade_id ungültig";
        grade = String(gradeKey);
      }
      refused("UPDATE employees fehlgeschlagen: ");
      const employee = byKey(store.employees, id);
      if (!employee) return null;
      if (grade !== null && !byKey(store.grades, BigInt(grade))) {
        throw "UPDATE employees fehlgeschlagen: FOREIGN KEY constraint failed";
      }
      employee.grade_id = grade;
      return null;
    },
    set_employee_overtime_rate: (a) => {
      const { employee_id, overtime_rate_eur_h } = inner(a);
      if ((overtime_rate_eur_h as number) < 0) throw "Überstunden-Satz darf nicht negativ sein.";
      const id = employeeUpdate(employee_id);
      refused("UPDATE employees fehlgeschlagen: ");
      const employee = byKey(store.employees, id);
      if (employee) employee.overtime_rate_eur_h = overtime_rate_eur_h as number;
      return null;
    },
    add_grade: (a) => {
      const { name, rate_eur_h, rate_overtime_eur_h = 0 } = inner(a);
      // Negative rates are refused without a word.
      if ((rate_eur_h as number) < 0 || (rate_overtime_eur_h as number) < 0) return null;
      refused("Lohnstufe konnte nicht hinzugefügt werden: ");
      store.grades.push({
        id: key(),
        name: trimWhiteSpace(name),
        rate_eur_h: rate_eur_h as number,
        rate_overtime_eur_h: rate_overtime_eur_h as number,
      });
      return null;
    },
    update_grade: (a) => {
      const { id, name, rate_eur_h, rate_overtime_eur_h = 0 } = inner(a);
      if ((rate_eur_h as number) < 0 || (rate_overtime_eur_h as number) < 0) return null;
      const gradeKey = parseId(id);
      if (gradeKey === null) return null;
      refused("Lohnstufe konnte nicht geändert werden: ");
      const grade = byKey(store.grades, gradeKey);
      if (grade) Object.assign(grade, { name: trimWhiteSpace(name), rate_eur_h, rate_overtime_eur_h });
      return null;
    },
    delete_grade: (a) => {
      const gradeKey = parseId(args(a).id);
      if (gradeKey === null) return null;
      refused("Lohnstufe konnte nicht gelöscht werden: ");
      const grade = byKey(store.grades, gradeKey);
      if (!grade) return null;
      // Both or neither: a grade that saved entries froze stays, and so do its employees' links.
      if ((store.gradeEntries[grade.id] ?? 0) > 0) {
        throw (
          "Lohnstufe konnte nicht gelöscht werden: Sie ist in gespeicherten Zeiteinträgen festgeschrieben. " +
          "Die Lohnstufe und ihre Zuordnung zu den Mitarbeitern bleiben erhalten."
        );
      }
      for (const e of store.employees) if (e.grade_id === grade.id) e.grade_id = null;
      store.grades = store.grades.filter((g) => g !== grade);
      return null;
    },
    delete_food: (a) => {
      const foodKey = parseId(args(a).id);
      if (foodKey === null) return null;
      refused("Restaurant konnte nicht gelöscht werden: ");
      store.foods = store.foods.filter((f) => BigInt(f.id) !== foodKey);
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

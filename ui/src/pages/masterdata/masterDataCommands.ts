// The page's calls to the native side. Each change reports its failure as a notice and tells the
// caller whether the page should empty its inputs and load again.
import * as commands from "../../lib/commands";
import { errorText } from "../../lib/errorText";
import { fetchAllLists } from "../../lib/masterLists";
import { alert, confirm } from "../../lib/notices";
import {
  acceptableRate,
  clientId,
  ratePromptText,
  toFoods,
  toPageEmployees,
  toPageGrades,
  toProjects,
  type Food,
  type PageEmployee,
  type PageGrade,
  type Project,
} from "./masterData";
import {
  CONFIRM_DELETE_EMPLOYEE_WITH_ENTRIES,
  CONFIRM_DELETE_GRADE,
  CONFIRM_DELETE_PROJECT_WITH_ENTRIES,
  GRADE_SET_FAILED_CONSOLE,
  INVALID_AMOUNT,
  NEGATIVE_GRADE_RATE,
  NEGATIVE_OVERTIME_RATE,
  OVERTIME_SAVE_FAILED_CONSOLE,
  PROMPT_GRADE_NAME,
  PROMPT_GRADE_RATE,
} from "./texts";

export interface MasterLists {
  employees: PageEmployee[];
  projects: Project[];
  foods: Food[];
  grades: PageGrade[];
}

/** The four lists, fetched together; rejects when any of them fails. */
export async function loadMasterLists(): Promise<MasterLists> {
  const { employees, projects, foods, grades } = await fetchAllLists();
  return {
    employees: toPageEmployees(employees),
    projects: toProjects(projects),
    foods: toFoods(foods),
    grades: toPageGrades(grades),
  };
}

/** Sends a change; a rejection is shown as a notice. Resolves true when the change was accepted. */
async function send(change: () => Promise<void>, consoleLabel?: string): Promise<boolean> {
  try {
    await change();
    return true;
  } catch (error) {
    if (consoleLabel) console.error(consoleLabel, error);
    alert(errorText(error));
    return false;
  }
}

export type NamedKind = "employee" | "project" | "food";

const ADD_COMMANDS = {
  employee: { add: commands.addEmployee, prefix: "e" },
  project: { add: commands.addProject, prefix: "p" },
  food: { add: commands.addFood, prefix: "f" },
} as const;

/** Adds an employee, project or meal option under its trimmed name; blank names send nothing. */
export async function addNamed(kind: NamedKind, input: string): Promise<boolean> {
  const name = input.trim();
  if (name === "") return false;
  const { add, prefix } = ADD_COMMANDS[kind];
  return send(() => add(clientId(prefix), name));
}

export type ArchivableKind = "employee" | "project";

export function setArchived(kind: ArchivableKind, id: string, archived: boolean): Promise<boolean> {
  const archive = kind === "employee" ? commands.archiveEmployee : commands.archiveProject;
  return send(() => archive(id, archived));
}

const DELETE_RULES = {
  // The unforced call refuses with a text naming the time entries; that refusal becomes a question.
  employee: {
    remove: commands.deleteEmployeeChecked,
    marker: "Zeiteinträge",
    question: CONFIRM_DELETE_EMPLOYEE_WITH_ENTRIES,
  },
  project: {
    remove: commands.deleteProjectChecked,
    marker: "Zeiteinträgen",
    question: CONFIRM_DELETE_PROJECT_WITH_ENTRIES,
  },
} as const;

/**
 * Deletes an archived employee or project. When it still has time entries the user is asked, and
 * only a confirmation sends the one forced call that deletes the entries with it.
 */
export async function deleteArchived(kind: ArchivableKind, id: string): Promise<boolean> {
  const { remove, marker, question } = DELETE_RULES[kind];
  try {
    await remove(id, false);
    return true;
  } catch (error) {
    const text = errorText(error);
    if (!text.includes(marker)) {
      alert(text);
      return false;
    }
  }
  // Enter on the question must not delete the entries: the safe answer is its default.
  if (!(await confirm(question, { destructive: true }))) return false;
  return send(() => remove(id, true));
}

export function setEmployeeGrade(employeeId: string, gradeId: string): Promise<boolean> {
  return send(() => commands.setEmployeeGrade(employeeId, gradeId === "" ? null : gradeId), GRADE_SET_FAILED_CONSOLE);
}

/** Saves a typed overtime rate; resolves with the saved number, or null when nothing was saved. */
export async function saveOvertimeRate(employeeId: string, pending: string): Promise<number | null> {
  const rate = acceptableRate(pending);
  if (rate === null) {
    alert(NEGATIVE_OVERTIME_RATE);
    return null;
  }
  const saved = await send(() => commands.setEmployeeOvertimeRate(employeeId, rate), OVERTIME_SAVE_FAILED_CONSOLE);
  return saved ? rate : null;
}

export async function addGrade(nameInput: string, rateInput: string): Promise<boolean> {
  const name = nameInput.trim();
  if (name === "" || rateInput.trim() === "") return false;
  const rate = acceptableRate(rateInput);
  if (rate === null) {
    alert(NEGATIVE_GRADE_RATE);
    return false;
  }
  return send(() => commands.addGrade(name, rate));
}

/** Asks for a new name and rate through two prompts; a cancel at either stops without change. */
export async function editGrade(grade: PageGrade): Promise<boolean> {
  const nameAnswer = window.prompt(PROMPT_GRADE_NAME, grade.name);
  if (nameAnswer === null) return false;
  const name = nameAnswer.trim();
  if (name === "") return false;
  const rateAnswer = window.prompt(PROMPT_GRADE_RATE, ratePromptText(grade.rate));
  if (rateAnswer === null) return false;
  const rate = acceptableRate(rateAnswer);
  if (rate === null) {
    alert(INVALID_AMOUNT);
    return false;
  }
  return send(() => commands.updateGrade(grade.id, name, rate));
}

/** Deletes a pay grade after the user agreed; a grade still named by saved entries is refused. */
export async function deleteGrade(id: string): Promise<boolean> {
  if (!(await confirm(CONFIRM_DELETE_GRADE))) return false;
  return send(() => commands.deleteGrade(id));
}

/** Meal options go at once, without a question. */
export function deleteFood(id: string): Promise<boolean> {
  return send(() => commands.deleteFood(id));
}

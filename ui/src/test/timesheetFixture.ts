// Shared fixture of the page's component tests: a fake native side with a few master records and
// helpers that find the page's controls the way a user sees them.

import { configure, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { expect } from "vitest";
import type { CommandArgs } from "../lib/bridge";
import { installFakeBridge } from "./fakeBridge";

export const EMPLOYEES = [
  { id: "1", name: "Anna", grade_id: null, is_archived: false, overtime_rate_eur_h: 0 },
  { id: "2", name: "Ben", grade_id: null, is_archived: false, overtime_rate_eur_h: 0 },
];
export const PROJECTS = [
  { id: "10", name: "Neubau", is_archived: false },
  { id: "11", name: "Altbau", is_archived: false },
];
export const FOODS = [{ id: "5", name: "Pizza" }];

export const WEEK_02_DATES = ["2025-01-06", "2025-01-07", "2025-01-08", "2025-01-09", "2025-01-10", "2025-01-11"];

// The page is large (eighteen rows); on a busy machine a second is not always enough to draw it.
configure({ asyncUtilTimeout: 5000 });

type Handler = (args: CommandArgs | undefined) => unknown;

export interface DialogArgs {
  message: string;
  title?: string;
  kind?: string;
}

export function installTimesheetBridge(overrides: Record<string, Handler> = {}) {
  const messages: DialogArgs[] = [];
  const questions: DialogArgs[] = [];
  const fake = installFakeBridge({
    get_employees: () => EMPLOYEES,
    get_projects: () => PROJECTS,
    get_foods: () => FOODS,
    get_timesheet: () => [],
    save_timesheet: () => null,
    "dialog|message": (args) => {
      messages.push(args as unknown as DialogArgs);
      return null;
    },
    "dialog|confirm": (args) => {
      questions.push(args as unknown as DialogArgs);
      return true;
    },
    ...overrides,
  });
  const argsOf = (cmd: string) => fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  return { ...fake, messages, questions, argsOf };
}

/** Waits until the master lists have arrived. */
export async function listsLoaded() {
  await waitFor(() => expect(employeeSelect().options).toHaveLength(EMPLOYEES.length + 1));
}

export function employeeSelect(): HTMLSelectElement {
  return document.querySelector<HTMLSelectElement>(".ts-hero-select")!;
}

export function chooseEmployee(id: string) {
  fireEvent.change(employeeSelect(), { target: { value: id } });
}

/** Chooses an employee and waits until the week has loaded, so typing afterwards is not overwritten. */
export async function chooseEmployeeAndLoad(id: string) {
  chooseEmployee(id);
  await waitFor(() => expect(screen.queryByText("Woche wird geladen…")).toBeNull());
}

export function weekField(): HTMLInputElement {
  return screen.getByLabelText("Kalenderwoche");
}

export function dayBlock(day: string): HTMLElement {
  const name = screen.getAllByText(day).find((el) => el.classList.contains("ts-dayname"))!;
  return name.closest(".ts-dayblock") as HTMLElement;
}

/** The controls of one row of a day: project select, working time, overtime. */
export function row(day: string, index: number) {
  const block = dayBlock(day);
  const numbers = within(block).getAllByPlaceholderText("h.hh") as HTMLInputElement[];
  return {
    project: block.querySelectorAll<HTMLSelectElement>("select.ts-project")[index],
    hours: numbers[index * 2],
    overtime: numbers[index * 2 + 1],
  };
}

export function mealSelect(day: string): HTMLSelectElement {
  return within(dayBlock(day)).getByDisplayValue(/kein Essen|Pizza/) as HTMLSelectElement;
}

export function type(field: HTMLInputElement | HTMLSelectElement, value: string) {
  fireEvent.change(field, { target: { value } });
}

export function daySum(day: string): string {
  return dayBlock(day).querySelector(".sumvalue")!.textContent!;
}

export function saveButton(): HTMLButtonElement {
  return document.querySelector<HTMLButtonElement>(".ts-footer button")!;
}

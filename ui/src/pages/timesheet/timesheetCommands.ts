// The page's calls to the native side and how their failures become the texts the user sees.

import { invokeCommand } from "../../lib/bridge";
import type { DayInput, NamedRecord, SaveTimesheetPayload } from "./timesheetModel";
import { LISTS_FAILED_LOG, SAVE_FAILED } from "./texts";

export interface MasterLists {
  employees: NamedRecord[];
  projects: NamedRecord[];
  foods: NamedRecord[];
}

function listOrEmpty(reply: unknown): NamedRecord[] {
  return Array.isArray(reply) ? (reply as NamedRecord[]) : [];
}

/** The three lists, asked for together; any failure leaves all three empty. */
export async function fetchMasterLists(): Promise<MasterLists> {
  try {
    const [employees, projects, foods] = await Promise.all([
      invokeCommand("get_employees"),
      invokeCommand("get_projects"),
      invokeCommand("get_foods"),
    ]);
    return { employees: listOrEmpty(employees), projects: listOrEmpty(projects), foods: listOrEmpty(foods) };
  } catch (error) {
    console.error(LISTS_FAILED_LOG, error);
    return { employees: [], projects: [], foods: [] };
  }
}

export function fetchWeek(employeeId: string, dates: string[]): Promise<DayInput[]> {
  return invokeCommand<DayInput[]>("get_timesheet", { args: { employee_id: employeeId, dates } });
}

export async function sendWeek(payload: SaveTimesheetPayload): Promise<void> {
  await invokeCommand("save_timesheet", { payload });
}

function messageOf(error: unknown): string | undefined {
  if (typeof error === "object" && error !== null && "message" in error) {
    const message = (error as { message: unknown }).message;
    if (message !== undefined && message !== null) return String(message);
  }
  return undefined;
}

/** A load failure as text: its message, the rejected text itself, or its JSON form. */
export function loadErrorText(error: unknown): string {
  const message = messageOf(error);
  if (message !== undefined) return message;
  if (typeof error === "string") return error;
  return String(JSON.stringify(error));
}

/** A save failure as text; the native side rejects with the German reason, which is shown as is. */
export function saveErrorText(error: unknown): string {
  const message = messageOf(error);
  if (message !== undefined) return message;
  if (typeof error === "string") return error;
  return SAVE_FAILED;
}

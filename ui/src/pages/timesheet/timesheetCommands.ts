// The page's calls to the native side and how their failures become the texts the user sees.

import { getTimesheet, saveTimesheet, type DayInput, type SaveTimesheetPayload } from "../../lib/commands";
import { errorText } from "../../lib/errorText";
import { SAVE_FAILED } from "./texts";

export function fetchWeek(employeeId: string, dates: string[]): Promise<DayInput[]> {
  return getTimesheet(employeeId, dates);
}

export async function sendWeek(payload: SaveTimesheetPayload): Promise<void> {
  await saveTimesheet(payload);
}

/** A load failure as text: its message, the rejected text itself, or its JSON form. */
export function loadErrorText(error: unknown): string {
  return errorText(error, (other) => String(JSON.stringify(other)));
}

/** A save failure as text; the native side rejects with the German reason, which is shown as is. */
export function saveErrorText(error: unknown): string {
  return errorText(error, () => SAVE_FAILED);
}

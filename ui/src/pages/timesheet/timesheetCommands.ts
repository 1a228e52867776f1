// The page's calls to the native side and how their failures become the texts the user sees.

import { getTimesheet, saveTimesheet, type DayInput, type SaveTimesheetPayload } from "../../lib/commands";
import { errorText } from "../../lib/errorText";
import { fetchActiveLists, type ActiveLists } from "../../lib/masterLists";
import { LISTS_FAILED_LOG, SAVE_FAILED } from "./texts";

/** The three lists, asked for together; any failure leaves all three empty. */
export async function fetchMasterLists(): Promise<ActiveLists> {
  try {
    return await fetchActiveLists();
  } catch (error) {
    console.error(LISTS_FAILED_LOG, error);
    return { employees: [], projects: [], foods: [] };
  }
}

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

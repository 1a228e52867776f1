// The frame's database actions: the start-up check, choosing or confirming the file's location,
// reconnecting and the information notice. Command errors go to the console only; the user sees
// the frame's own fixed texts.

import { saveDialog } from "../lib/bridge";
import * as commands from "../lib/commands";
import type { DbInfo } from "../lib/commands";
import { alert } from "../lib/notices";
import { mayChangeDatabase, type FrameControls, type LocationForm } from "./frameState";

const DATABASE_SAVE_OPTIONS = {
  title: "Datenbank speichern/auswählen …",
  defaultPath: "hourloom.sqlite3",
  filters: [{ name: "SQLite DB", extensions: ["sqlite3", "db", "sqlite"] }],
};

export const LOCATION_SET_NOTICE = [
  "Speicherort gesetzt.",
  "Hinweis: Wir haben sofort auf diese Datei umgeschaltet und sie wird beim nächsten Start automatisch verwendet.",
].join("\n");
export const LOCATION_FAILED_NOTICE = "Speicherort konnte nicht gesetzt werden.";
export const DEFAULT_PATH_FAILED_NOTICE = "Fehler beim Speichern des Standardpfads.";
export const DRIVE_NOTICE = [
  "Die gespeicherte Datei-Datenbank konnte noch nicht geöffnet werden.",
  "Prüfe den Laufwerksbuchstaben (z. B. D: vs. E:) oder wähle den Speicherort neu aus.",
].join("\n");
export const RETRY_FAILED_NOTICE = "Fehler beim erneuten Verbinden.";
export const DB_INFO_FAILED_NOTICE = "DB-Info konnte nicht geladen werden.";

/** Asks the native side which database is in use. Never sets "checking" itself. */
export async function checkDatabase(frame: FrameControls): Promise<DbInfo | undefined> {
  try {
    const info = await commands.debugDbInfo();
    frame.setDbStatus(info.using_fallback ? "error" : "ok");
    return info;
  } catch (error) {
    console.error("DB-Check fehlgeschlagen:", error);
    frame.setDbStatus("error");
    return undefined;
  }
}

/** Version, first-start check, database check: strictly one after the other. */
export async function runStartup(frame: FrameControls): Promise<void> {
  try {
    const version = await commands.getAppVersion();
    if (typeof version === "string") frame.setAppVersion(version);
  } catch (error) {
    console.error("Fehler beim Abrufen der App-Version:", error);
  }
  try {
    const firstStart = await commands.isFirstStart();
    frame.setFirstStart(firstStart === true);
  } catch (error) {
    console.error("Fehler beim Prüfen auf Erststart:", error);
  }
  await checkDatabase(frame);
}

/** Sends a command that may put another database in use; the pages learn of it however it ends. */
async function changeDatabase<T>(frame: FrameControls, send: () => Promise<T>): Promise<T> {
  try {
    return await send();
  } finally {
    frame.databaseChanged();
  }
}

async function chooseAndSetLocation(frame: FrameControls, firstStart: boolean): Promise<void> {
  frame.setPathBusy(true);
  try {
    const path = await saveDialog(DATABASE_SAVE_OPTIONS);
    // A declined question is a cancel: the database stays as it was.
    if (path !== null && (await mayChangeDatabase())) {
      await changeDatabase(frame, () => commands.setDbPath(path));
      if (firstStart) frame.setFirstStart(false);
      else alert(LOCATION_SET_NOTICE);
    }
  } catch (error) {
    console.error(firstStart ? "set_db_path/confirm fehlgeschlagen:" : "set_db_path fehlgeschlagen:", error);
    alert(LOCATION_FAILED_NOTICE);
  }
  frame.setPathBusy(false);
  await checkDatabase(frame);
}

/** Lets the user pick the database file; the native side switches to it at once. */
export async function chooseDatabaseLocation(frame: FrameControls, form: LocationForm): Promise<void> {
  await chooseAndSetLocation(frame, form === "firstStart");
  if (form === "missing") {
    frame.setDbStatus("checking");
    await checkDatabase(frame);
  }
}

export async function confirmDefaultLocation(frame: FrameControls): Promise<void> {
  if (!(await mayChangeDatabase())) return;
  try {
    await changeDatabase(frame, () => commands.confirmDefaultDbPath());
  } catch (error) {
    console.error(error);
    alert(DEFAULT_PATH_FAILED_NOTICE);
    return;
  }
  frame.setFirstStart(false);
  await checkDatabase(frame);
}

export async function retryDatabase(frame: FrameControls): Promise<void> {
  if (!(await mayChangeDatabase())) return;
  frame.setDbStatus("checking");
  try {
    const connected = await changeDatabase(frame, () => commands.retryDbConnect());
    if (connected !== true) alert(DRIVE_NOTICE);
  } catch (error) {
    console.error("retry_db_connect fehlgeschlagen:", error);
    alert(RETRY_FAILED_NOTICE);
  }
  await checkDatabase(frame);
}

export function dbInfoText(info: DbInfo): string {
  return [
    `DB: ${info.db_path}`,
    `Modus: ${info.using_fallback ? "In-Memory (Fallback)" : "Datei"}`,
    `Mitarbeiter: ${info.employees}`,
    `Projekte: ${info.projects}`,
    `Restaurants: ${info.foods}`,
    `Einträge: ${info.entries}`,
    `Mahlzeiten: ${info.meals}`,
  ].join("\n");
}

/** Shows where the data lives and how much of it there is; leaves the database status alone. */
export async function showDatabaseInfo(frame: FrameControls): Promise<void> {
  frame.setDbInfoBusy(true);
  try {
    const info = await commands.debugDbInfo();
    alert(dbInfoText(info));
  } catch (error) {
    console.error("debug_db_info fehlgeschlagen:", error);
    alert(DB_INFO_FAILED_NOTICE);
  }
  frame.setDbInfoBusy(false);
}

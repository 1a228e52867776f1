// What the frame knows about the database and the first start, and the setters through which
// its actions change that state.

import { createContext } from "react";

export type DbStatus = "checking" | "ok" | "error";

/** Reply of debug_db_info. */
export type { DbInfo } from "../lib/commands";

export const INITIAL_APP_VERSION = "0.2.0";

export interface FrameControls {
  setDbStatus(status: DbStatus): void;
  setFirstStart(value: boolean): void;
  setPathBusy(value: boolean): void;
  setDbInfoBusy(value: boolean): void;
  setAppVersion(version: string): void;
  /** A command that may put another database in use has been sent (whatever its outcome). */
  databaseChanged(): void;
}

/** Which of the three places started a database-location choice. */
export type LocationForm = "topbar" | "missing" | "firstStart";

/**
 * Counts the changes of the database in use. A page that holds data read from the database
 * treats it as stale when this moves on: a week loaded from one file must never be saved into
 * another.
 */
export const DatabaseGeneration = createContext(0);

type UnsavedInputCheck = () => Promise<boolean>;
let unsavedInputCheck: UnsavedInputCheck | null = null;

/**
 * Lets the page on screen be asked before the database changes under its unsaved input; the
 * check answers whether that input may be dropped. Returns the function that withdraws it.
 */
export function watchUnsavedInput(check: UnsavedInputCheck): () => void {
  unsavedInputCheck = check;
  return () => {
    if (unsavedInputCheck === check) unsavedInputCheck = null;
  };
}

/** Whether the database may change now: asks the page on screen when it holds unsaved input. */
export function mayChangeDatabase(): Promise<boolean> {
  return unsavedInputCheck ? unsavedInputCheck() : Promise.resolve(true);
}

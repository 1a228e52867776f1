// What the frame knows about the database and the first start, and the setters through which
// its actions change that state.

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
}

/** Which of the three places started a database-location choice. */
export type LocationForm = "topbar" | "missing" | "firstStart";

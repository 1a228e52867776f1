import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import {
  checkDatabase,
  chooseDatabaseLocation,
  confirmDefaultLocation,
  retryDatabase,
  runStartup,
  showDatabaseInfo,
} from "./database";
import { watchUnsavedInput, type DbInfo, type FrameControls } from "./frameState";
import { installFakeBridge } from "../test/fakeBridge";

const FILE_DB: DbInfo = {
  db_path: "/home/anna/Dokumente/Hourloom/hourloom.sqlite3",
  employees: 3,
  projects: 2,
  foods: 4,
  entries: 120,
  meals: 40,
  using_fallback: false,
};
const FALLBACK_DB: DbInfo = { ...FILE_DB, db_path: ":memory:", using_fallback: true };

const SAVE_ARGS = {
  options: {
    title: "Datenbank speichern/auswählen …",
    defaultPath: "hourloom.sqlite3",
    filters: [{ name: "SQLite DB", extensions: ["sqlite3", "db", "sqlite"] }],
  },
};

function fail(text: string) {
  return () => {
    throw text;
  };
}

/** One log for setter calls, commands and notices, so that their order can be checked. */
let log: string[];
let consoleError: ReturnType<typeof vi.spyOn>;

function recordingFrame(): FrameControls {
  return {
    setDbStatus: (s) => log.push(`dbStatus=${s}`),
    setFirstStart: (v) => log.push(`firstStart=${v}`),
    setPathBusy: (v) => log.push(`pathBusy=${v}`),
    setDbInfoBusy: (v) => log.push(`dbInfoBusy=${v}`),
    setAppVersion: (v) => log.push(`appVersion=${v}`),
    databaseChanged: () => log.push("databaseChanged"),
  };
}

function bridge(handlers: Record<string, (args: unknown) => unknown>) {
  const logged: Record<string, (args: unknown) => unknown> = {};
  for (const [cmd, handler] of Object.entries(handlers)) {
    logged[cmd] = (args) => {
      log.push(cmd);
      return handler(args);
    };
  }
  return installFakeBridge(logged);
}

beforeEach(() => {
  log = [];
  vi.spyOn(window, "alert").mockImplementation((text) => void log.push(`alert:${text}`));
  consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__HOURLOOM__;
});

describe("start-up and database check", () => {
  test("version, first start and database check run in this order", async () => {
    bridge({ get_app_version: () => "0.2.1", is_first_start: () => true, debug_db_info: () => FILE_DB });
    await runStartup(recordingFrame());
    expect(log).toEqual([
      "get_app_version",
      "appVersion=0.2.1",
      "is_first_start",
      "firstStart=true",
      "debug_db_info",
      "dbStatus=ok",
    ]);
  });

  test("failed version and first-start checks keep their initial values and go on", async () => {
    bridge({
      get_app_version: fail("kaputt"),
      is_first_start: fail("auch kaputt"),
      debug_db_info: () => FALLBACK_DB,
    });
    await runStartup(recordingFrame());
    expect(log).toEqual(["get_app_version", "is_first_start", "debug_db_info", "dbStatus=error"]);
    expect(consoleError.mock.calls).toEqual([
      ["Fehler beim Abrufen der App-Version:", "kaputt"],
      ["Fehler beim Prüfen auf Erststart:", "auch kaputt"],
    ]);
  });

  test.each([
    ["a file database", () => FILE_DB, "ok", FILE_DB],
    ["the in-memory fallback", () => FALLBACK_DB, "error", FALLBACK_DB],
    ["a failed command", fail("no db"), "error", undefined],
    ["a reply without fields", () => null, "error", undefined],
  ])("checkDatabase with %s", async (_name, reply, status, returned) => {
    bridge({ debug_db_info: reply });
    await expect(checkDatabase(recordingFrame())).resolves.toEqual(returned);
    expect(log).toEqual(["debug_db_info", `dbStatus=${status}`]);
  });

  test("a failed check is logged", async () => {
    bridge({ debug_db_info: fail("no db") });
    await checkDatabase(recordingFrame());
    expect(consoleError).toHaveBeenCalledWith("DB-Check fehlgeschlagen:", "no db");
  });
});

describe("choosing the database location", () => {
  test("top bar: the chosen path is set, confirmed and checked", async () => {
    const fake = bridge({
      "dialog|save": () => "/media/usb/hourloom.sqlite3",
      set_db_path: () => null,
      debug_db_info: () => FILE_DB,
    });
    await chooseDatabaseLocation(recordingFrame(), "topbar");
    expect(log).toEqual([
      "pathBusy=true",
      "dialog|save",
      "set_db_path",
      "databaseChanged",
      "alert:Speicherort gesetzt.\nHinweis: Wir haben sofort auf diese Datei umgeschaltet und sie wird beim nächsten Start automatisch verwendet.",
      "pathBusy=false",
      "debug_db_info",
      "dbStatus=ok",
    ]);
    expect(fake.calls[0].args).toStrictEqual(SAVE_ARGS);
    expect(fake.calls[1].args).toStrictEqual({ args: { new_path: "/media/usb/hourloom.sqlite3" } });
  });

  test.each([
    ["topbar", ["pathBusy=true", "dialog|save", "pathBusy=false", "debug_db_info", "dbStatus=error"]],
    [
      "missing",
      [
        "pathBusy=true",
        "dialog|save",
        "pathBusy=false",
        "debug_db_info",
        "dbStatus=error",
        "dbStatus=checking",
        "debug_db_info",
        "dbStatus=error",
      ],
    ],
    ["firstStart", ["pathBusy=true", "dialog|save", "pathBusy=false", "debug_db_info", "dbStatus=error"]],
  ] as const)("%s form: a cancel sets nothing, shows nothing and still checks", async (form, expected) => {
    bridge({ "dialog|save": () => null, set_db_path: () => null, debug_db_info: () => FALLBACK_DB });
    await chooseDatabaseLocation(recordingFrame(), form);
    expect(log).toEqual(expected);
  });

  test("first-start form: success clears the first start without a notice", async () => {
    bridge({ "dialog|save": () => "D:\\hourloom.sqlite3", set_db_path: () => null, debug_db_info: () => FILE_DB });
    await chooseDatabaseLocation(recordingFrame(), "firstStart");
    expect(log).toEqual([
      "pathBusy=true",
      "dialog|save",
      "set_db_path",
      "databaseChanged",
      "firstStart=false",
      "pathBusy=false",
      "debug_db_info",
      "dbStatus=ok",
    ]);
  });

  test.each([
    ["topbar", "dialog|save", "set_db_path fehlgeschlagen:"],
    ["topbar", "set_db_path", "set_db_path fehlgeschlagen:"],
    ["missing", "set_db_path", "set_db_path fehlgeschlagen:"],
    ["firstStart", "dialog|save", "set_db_path/confirm fehlgeschlagen:"],
    ["firstStart", "set_db_path", "set_db_path/confirm fehlgeschlagen:"],
  ] as const)("%s form: a failed %s shows the fixed text and still checks", async (form, failing, prefix) => {
    const handlers: Record<string, (args: unknown) => unknown> = {
      "dialog|save": () => "/x.sqlite3",
      set_db_path: () => null,
      debug_db_info: () => FILE_DB,
    };
    handlers[failing] = fail("Datei ist gesperrt");
    bridge(handlers);
    await chooseDatabaseLocation(recordingFrame(), form);
    expect(log).toContain("alert:Speicherort konnte nicht gesetzt werden.");
    expect(log.filter((e) => e.startsWith("alert:"))).toHaveLength(1);
    expect(log).not.toContain("firstStart=false");
    expect(log.slice(log.indexOf("pathBusy=false"))).toEqual(
      form === "missing"
        ? ["pathBusy=false", "debug_db_info", "dbStatus=ok", "dbStatus=checking", "debug_db_info", "dbStatus=ok"]
        : ["pathBusy=false", "debug_db_info", "dbStatus=ok"],
    );
    expect(consoleError).toHaveBeenCalledWith(prefix, "Datei ist gesperrt");
    // A failed set_db_path may have switched all the same, so the pages still learn of it.
    expect(log.includes("databaseChanged")).toBe(failing === "set_db_path");
  });
});

describe("unsaved input on the page", () => {
  const changes: [string, (frame: FrameControls) => Promise<void>, string][] = [
    ["a chosen location", (frame) => chooseDatabaseLocation(frame, "topbar"), "set_db_path"],
    ["the default location", confirmDefaultLocation, "confirm_default_db_path"],
    ["a reconnect", retryDatabase, "retry_db_connect"],
  ];

  test.each(changes)("is asked about before %s; a no changes nothing", async (_, change, command) => {
    const answers = [false, true];
    const stop = watchUnsavedInput(async () => {
      log.push("asked");
      return answers.shift()!;
    });
    bridge({
      "dialog|save": () => "/media/usb/hourloom.sqlite3",
      [command]: () => (command === "retry_db_connect" ? true : null),
      debug_db_info: () => FILE_DB,
    });
    try {
      await change(recordingFrame());
      expect(log).not.toContain(command);
      expect(log).not.toContain("databaseChanged");
      expect(log).not.toContain("dbStatus=checking");
      expect(log.filter((e) => e.startsWith("alert:"))).toEqual([]);

      log = [];
      await change(recordingFrame());
      expect(log.indexOf("asked")).toBeLessThan(log.indexOf(command));
      expect(log.indexOf(command) + 1).toBe(log.indexOf("databaseChanged"));
    } finally {
      stop();
    }
  });
});

describe("default location, reconnecting, information", () => {
  test("confirming the default path clears the first start and checks", async () => {
    bridge({ confirm_default_db_path: () => null, debug_db_info: () => FILE_DB });
    await confirmDefaultLocation(recordingFrame());
    expect(log).toEqual([
      "confirm_default_db_path",
      "databaseChanged",
      "firstStart=false",
      "debug_db_info",
      "dbStatus=ok",
    ]);
  });

  test("a failed default path keeps the first-start dialog", async () => {
    bridge({ confirm_default_db_path: fail("Zugriff verweigert"), debug_db_info: () => FILE_DB });
    await confirmDefaultLocation(recordingFrame());
    expect(log).toEqual([
      "confirm_default_db_path",
      "databaseChanged",
      "alert:Fehler beim Speichern des Standardpfads.",
    ]);
    expect(consoleError).toHaveBeenCalledWith("Zugriff verweigert");
  });

  test.each([
    ["reconnects", () => true, () => FILE_DB, [], "ok"],
    [
      "still finds no drive",
      () => false,
      () => FALLBACK_DB,
      [
        "alert:Die gespeicherte Datei-Datenbank konnte noch nicht geöffnet werden.\n" +
          "Prüfe den Laufwerksbuchstaben (z. B. D: vs. E:) oder wähle den Speicherort neu aus.",
      ],
      "error",
    ],
    ["fails", fail("boom"), () => FALLBACK_DB, ["alert:Fehler beim erneuten Verbinden."], "error"],
  ])("retry that %s", async (_name, retry, info, notices, status) => {
    bridge({ retry_db_connect: retry, debug_db_info: info });
    await retryDatabase(recordingFrame());
    expect(log).toEqual([
      "dbStatus=checking",
      "retry_db_connect",
      "databaseChanged",
      ...notices,
      "debug_db_info",
      `dbStatus=${status}`,
    ]);
  });

  test("database information: seven lines, busy around the request, status untouched", async () => {
    bridge({ debug_db_info: () => FALLBACK_DB });
    await showDatabaseInfo(recordingFrame());
    expect(log).toEqual([
      "dbInfoBusy=true",
      "debug_db_info",
      "alert:DB: :memory:\nModus: In-Memory (Fallback)\nMitarbeiter: 3\nProjekte: 2\nRestaurants: 4\nEinträge: 120\nMahlzeiten: 40",
      "dbInfoBusy=false",
    ]);
  });

  test("database information of a file database names the mode Datei", async () => {
    bridge({ debug_db_info: () => FILE_DB });
    await showDatabaseInfo(recordingFrame());
    expect(log[2]).toBe(
      "alert:DB: /home/anna/Dokumente/Hourloom/hourloom.sqlite3\nModus: Datei\nMitarbeiter: 3\nProjekte: 2\nRestaurants: 4\nEinträge: 120\nMahlzeiten: 40",
    );
  });

  test("failed database information shows the fixed text only", async () => {
    bridge({ debug_db_info: fail("SQL logic error") });
    await showDatabaseInfo(recordingFrame());
    expect(log).toEqual([
      "dbInfoBusy=true",
      "debug_db_info",
      "alert:DB-Info konnte nicht geladen werden.",
      "dbInfoBusy=false",
    ]);
    expect(consoleError).toHaveBeenCalledWith("debug_db_info fehlgeschlagen:", "SQL logic error");
  });
});

import { StrictMode, useContext, useEffect } from "react";
import { HashRouter } from "react-router";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { AppShell } from "./AppShell";
import type { DbInfo } from "./frameState";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { setUpPageTests } from "../test/pageTest";

// The frame is tested on its own: the pages are stand-ins that count how often they are built.
const mounts = vi.hoisted(() => ({ timesheet: 0 }));
vi.mock("../pages/timesheet/TimesheetPage", async () => {
  const { DatabaseGeneration } = await import("./frameState");
  return {
    TimesheetPage: () => {
      useEffect(() => {
        mounts.timesheet++;
      }, []);
      return <div data-generation={useContext(DatabaseGeneration)}>Seite Eingabe</div>;
    },
  };
});
vi.mock("../pages/masterdata/MasterDataPage", () => ({ MasterDataPage: () => <div>Seite Stammdaten</div> }));
vi.mock("../pages/reports/ReportsPage", () => ({ ReportsPage: () => <div>Seite Reports</div> }));
vi.mock("../pages/payroll/PayrollPage", () => ({ PayrollPage: () => <div>Seite Lohnkosten</div> }));

const FILE_DB: DbInfo = {
  db_path: "/data/hourloom.sqlite3",
  employees: 1,
  projects: 1,
  foods: 1,
  entries: 0,
  meals: 0,
  using_fallback: false,
};
const FALLBACK_DB: DbInfo = { ...FILE_DB, db_path: ":memory:", using_fallback: true };

const { alerts } = setUpPageTests();

function mountApp(route = "/") {
  window.location.hash = `#${route}`;
  return render(
    <StrictMode>
      <HashRouter>
        <AppShell />
      </HashRouter>
    </StrictMode>,
  );
}

function mainArea() {
  return screen.getByRole("main");
}

beforeEach(() => {
  mounts.timesheet = 0;
});

describe("start-up", () => {
  test("runs version, first start and database check one after the other, once each", async () => {
    const version = deferred<string>();
    const firstStart = deferred<boolean>();
    const info = deferred<DbInfo>();
    const fake = installFakeBridge({
      get_app_version: () => version.promise,
      is_first_start: () => firstStart.promise,
      debug_db_info: () => info.promise,
    });
    mountApp();

    // The checking view comes first and holds the page back.
    expect(screen.getByRole("dialog", { name: "Prüfe Datenbank …" })).toHaveTextContent("Bitte einen Moment …");
    expect(mainArea()).toBeEmptyDOMElement();
    await waitFor(() => expect(fake.names()).toEqual(["get_app_version"]));

    await act(async () => version.resolve("0.2.0"));
    expect(fake.names()).toEqual(["get_app_version", "is_first_start"]);

    await act(async () => firstStart.resolve(false));
    expect(fake.names()).toEqual(["get_app_version", "is_first_start", "debug_db_info"]);

    await act(async () => info.resolve(FILE_DB));
    expect(await screen.findByText("Seite Eingabe")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(fake.names()).toEqual(["get_app_version", "is_first_start", "debug_db_info"]);
  });

  test("the location button is disabled while the check runs", async () => {
    installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => false,
      debug_db_info: () => new Promise(() => {}),
    });
    mountApp();
    expect(screen.getByRole("button", { name: "Speicherort wählen …" })).toBeDisabled();
  });
});

describe("database missing", () => {
  test("the fallback database shows the missing view and no page, whatever the route", async () => {
    const user = userEvent.setup();
    installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => false,
      debug_db_info: () => FALLBACK_DB,
    });
    mountApp();
    const dialog = await screen.findByRole("dialog", { name: "Datenbank nicht gefunden" });
    expect(dialog).toHaveTextContent(
      "Die zuletzt verwendete Datei-Datenbank konnte nicht geöffnet werden. Häufige Ursache: Das USB-Laufwerk ist nicht verbunden. Momentan läuft die App im In-Memory-Fallback (nicht persistent).",
    );
    expect(within(dialog).getByText("In-Memory-Fallback").tagName).toBe("B");
    expect(dialog).toHaveTextContent(
      "Tipp: USB-Laufwerk einstecken und „Erneut versuchen“ klicken – oder „Speicherort wählen …“.",
    );
    expect(mainArea()).toBeEmptyDOMElement();

    await user.click(screen.getByRole("link", { name: "Reports" }));
    expect(mainArea()).toBeEmptyDOMElement();
    expect(screen.getByRole("dialog", { name: "Datenbank nicht gefunden" })).toBeInTheDocument();
  });

  test("retrying with the drive still missing shows the drive notice and returns to the missing view", async () => {
    const user = userEvent.setup();
    const retry = deferred<boolean>();
    const fake = installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => false,
      debug_db_info: () => FALLBACK_DB,
      retry_db_connect: () => retry.promise,
    });
    mountApp();
    await user.click(await screen.findByRole("button", { name: "Erneut versuchen" }));
    expect(screen.getByRole("dialog", { name: "Prüfe Datenbank …" })).toBeInTheDocument();

    await act(async () => retry.resolve(false));
    expect(await screen.findByRole("dialog", { name: "Datenbank nicht gefunden" })).toBeInTheDocument();
    expect(alerts).toEqual([
      "Die gespeicherte Datei-Datenbank konnte noch nicht geöffnet werden.\n" +
        "Prüfe den Laufwerksbuchstaben (z. B. D: vs. E:) oder wähle den Speicherort neu aus.",
    ]);
    expect(fake.names().filter((n) => n === "debug_db_info")).toHaveLength(2);
  });

  test("choosing a working file from the missing view shows the page", async () => {
    const user = userEvent.setup();
    let current = FALLBACK_DB;
    installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => false,
      debug_db_info: () => current,
      "dialog|save": () => "/media/usb/hourloom.sqlite3",
      set_db_path: () => {
        current = FILE_DB;
        return null;
      },
    });
    mountApp();
    const dialog = await screen.findByRole("dialog", { name: "Datenbank nicht gefunden" });
    await user.click(within(dialog).getByRole("button", { name: "Speicherort wählen …" }));
    expect(await screen.findByText("Seite Eingabe")).toBeInTheDocument();
    expect(alerts).toEqual([
      "Speicherort gesetzt.\nHinweis: Wir haben sofort auf diese Datei umgeschaltet und sie wird beim nächsten Start automatisch verwendet.",
    ]);
  });
});

describe("first start", () => {
  test("the first-start dialog holds the pages back until the default path is confirmed", async () => {
    const user = userEvent.setup();
    const fake = installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => true,
      debug_db_info: () => FILE_DB,
      confirm_default_db_path: () => null,
    });
    mountApp();
    const dialog = await screen.findByRole("dialog", { name: "Willkommen beim Hourloom!" });
    await waitFor(() => expect(fake.names()).toContain("debug_db_info"));
    expect(within(dialog).getByText("Dokumente\\Hourloom\\hourloom.sqlite3")).toBeInTheDocument();
    expect(mainArea()).toBeEmptyDOMElement();
    expect(screen.getAllByRole("dialog")).toHaveLength(1);

    await user.click(within(dialog).getByRole("button", { name: "Standardpfad bestätigen" }));
    expect(await screen.findByText("Seite Eingabe")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  test("cancelling the other-location choice keeps the first-start dialog", async () => {
    const user = userEvent.setup();
    const fake = installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => true,
      debug_db_info: () => FILE_DB,
      "dialog|save": () => null,
    });
    mountApp();
    await user.click(await screen.findByRole("button", { name: "Anderen Speicherort wählen …" }));
    await waitFor(() => expect(fake.names().filter((n) => n === "debug_db_info")).toHaveLength(2));
    expect(screen.getByRole("dialog", { name: "Willkommen beim Hourloom!" })).toBeInTheDocument();
    expect(mainArea()).toBeEmptyDOMElement();
    expect(alerts).toEqual([]);
  });
});

describe("top bar and routes", () => {
  function readyBridge(extra: Record<string, (args: unknown) => unknown> = {}) {
    return installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => false,
      debug_db_info: () => FILE_DB,
      ...extra,
    });
  }

  test("navigation links point at the hash routes and mark the active one", async () => {
    readyBridge();
    mountApp("/reports");
    expect(await screen.findByText("Seite Reports")).toBeInTheDocument();
    const links = within(screen.getByRole("navigation")).getAllByRole("link");
    expect(links.map((l) => [l.textContent, l.getAttribute("href"), l.className])).toEqual([
      ["Eingabe", "#/", "link"],
      ["Stammdaten", "#/masterdata", "link"],
      ["Reports", "#/reports", "link active"],
      ["Lohnkosten", "#/payroll", "link"],
    ]);
  });

  test("an unknown address shows the top bar and an empty main area", async () => {
    // React Router warns about the unmatched address; that is the expected case here.
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const fake = readyBridge();
    mountApp("/nirgendwo");
    await waitFor(() => expect(fake.names()).toContain("debug_db_info"));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(screen.getByText("Hourloom", { selector: ".brand" })).toBeInTheDocument();
    expect(mainArea()).toBeEmptyDOMElement();
    expect(warn).toHaveBeenCalled();
  });

  test("switching the database from the top bar keeps the page as it is", async () => {
    const user = userEvent.setup();
    const save = deferred<string | null>();
    readyBridge({ "dialog|save": () => save.promise, set_db_path: () => null });
    mountApp();
    await screen.findByText("Seite Eingabe");
    // A busy machine may draw the page before its effects have run.
    await waitFor(() => expect(mounts.timesheet).toBeGreaterThan(0));
    const builtBefore = mounts.timesheet;
    expect(screen.getByText("Seite Eingabe")).toHaveAttribute("data-generation", "0");

    const locationButton = screen.getByRole("button", { name: "Speicherort wählen …" });
    await user.click(locationButton);
    expect(locationButton).toHaveTextContent("Speicherort…");
    expect(locationButton).toBeDisabled();

    await act(async () => save.resolve("/other/hourloom.sqlite3"));
    await waitFor(() => expect(locationButton).toHaveTextContent("Speicherort wählen …"));
    expect(alerts).toHaveLength(1);
    expect(screen.getByText("Seite Eingabe")).toBeInTheDocument();
    expect(mounts.timesheet).toBe(builtBefore);
    // Not built again, but told that another database is in use.
    expect(screen.getByText("Seite Eingabe")).toHaveAttribute("data-generation", "1");
  });

  test("DB-Info shows the information and is disabled while it loads", async () => {
    const user = userEvent.setup();
    const info = deferred<DbInfo>();
    let calls = 0;
    readyBridge({ debug_db_info: () => (++calls === 1 ? FILE_DB : info.promise) });
    mountApp();
    await screen.findByText("Seite Eingabe");
    await user.click(screen.getByRole("button", { name: "DB-Info" }));
    const busy = screen.getByRole("button", { name: "DB-Info…" });
    expect(busy).toBeDisabled();
    await act(async () => info.resolve(FILE_DB));
    expect(screen.getByRole("button", { name: "DB-Info" })).toBeEnabled();
    expect(alerts[0].split("\n")).toHaveLength(7);
    expect(screen.getByText("Seite Eingabe")).toBeInTheDocument();
  });
});

describe("options menu", () => {
  function readyBridge(extra: Record<string, (args: unknown) => unknown> = {}) {
    return installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => false,
      debug_db_info: () => FILE_DB,
      ...extra,
    });
  }

  test("opens with its three items and closes on a press outside or on the button", async () => {
    const user = userEvent.setup();
    readyBridge();
    mountApp();
    await screen.findByText("Seite Eingabe");
    const button = screen.getByRole("button", { name: "..." });
    expect(button).toHaveAttribute("title", "Optionen");
    expect(button).toHaveAttribute("aria-haspopup", "true");
    expect(button).toHaveAttribute("aria-expanded", "false");

    await user.click(button);
    expect(button).toHaveAttribute("aria-expanded", "true");
    expect(
      within(screen.getByRole("menu"))
        .getAllByRole("menuitem")
        .map((i) => i.textContent),
    ).toEqual(["Über Hourloom", "Auf Updates prüfen...", "Support: support@hourloom.example"]);

    await user.click(screen.getByText("Seite Eingabe"));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();

    await user.click(button);
    expect(screen.getByRole("menu")).toBeInTheDocument();
    await user.click(button);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(button).toHaveAttribute("aria-expanded", "false");
  });

  test("the about dialog shows the initial version when the version could not be read", async () => {
    const user = userEvent.setup();
    readyBridge({
      get_app_version: () => {
        throw "kein Zugriff";
      },
    });
    mountApp();
    await screen.findByText("Seite Eingabe");
    await user.click(screen.getByRole("button", { name: "..." }));
    await user.click(screen.getByRole("menuitem", { name: "Über Hourloom" }));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    const about = screen.getByRole("dialog", { name: "Über Hourloom" });
    expect(about).toHaveTextContent("Version 0.2.0");
    expect(about).toHaveTextContent("Minimalistische Zeiterfassung für Windows.Entwickelt von Vellmark.");
    await user.click(within(about).getByRole("button", { name: "Schließen" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  test("the support item opens a mail and falls back to naming the address", async () => {
    const user = userEvent.setup();
    const fake = readyBridge({
      "opener|open_url": () => {
        throw "kein Mailprogramm";
      },
    });
    mountApp();
    await screen.findByText("Seite Eingabe");
    await user.click(screen.getByRole("button", { name: "..." }));
    await user.click(screen.getByRole("menuitem", { name: /^Support: / }));
    await waitFor(() => expect(alerts).toEqual(["Bitte sende eine E-Mail an: support@hourloom.example"]));
    expect(fake.calls.find((c) => c.cmd === "opener|open_url")?.args).toStrictEqual({
      url: "mailto:support@hourloom.example",
    });
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });
});

describe("keyboard", () => {
  function bridgeWith(firstStart: boolean, info: DbInfo = FILE_DB) {
    return installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => firstStart,
      debug_db_info: () => info,
      confirm_default_db_path: () => null,
    });
  }
  const topBar = () => document.querySelector("header.topbar")!;

  test("the first-start dialog holds the focus: Tab and Shift+Tab cycle inside it, Escape does nothing", async () => {
    const user = userEvent.setup();
    const fake = bridgeWith(true);
    mountApp();
    const dialog = await screen.findByRole("dialog", { name: "Willkommen beim Hourloom!" });
    const confirm = within(dialog).getByRole("button", { name: "Standardpfad bestätigen" });
    const other = within(dialog).getByRole("button", { name: "Anderen Speicherort wählen …" });
    await waitFor(() => expect(confirm).toHaveFocus());
    expect(topBar()).toHaveAttribute("inert");
    expect(mainArea()).toHaveAttribute("inert");

    await user.tab();
    expect(other).toHaveFocus();
    await user.tab();
    expect(confirm).toHaveFocus();
    await user.tab({ shift: true });
    expect(other).toHaveFocus();

    // Focus put behind the backdrop some other way is taken back.
    act(() => screen.getByRole("button", { name: "Speicherort wählen …" }).focus());
    expect(confirm).toHaveFocus();

    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog", { name: "Willkommen beim Hourloom!" })).toBeInTheDocument();
    expect(fake.calls.map((c) => c.cmd)).toEqual(["get_app_version", "is_first_start", "debug_db_info"]);

    await user.keyboard("{Enter}");
    await screen.findByText("Seite Eingabe");
    expect(fake.calls.map((c) => c.cmd)).toContain("confirm_default_db_path");
    expect(topBar()).not.toHaveAttribute("inert");
    expect(mainArea()).not.toHaveAttribute("inert");
  });

  test("the database-missing dialog keeps Tab inside and ignores Escape", async () => {
    const user = userEvent.setup();
    bridgeWith(false, FALLBACK_DB);
    mountApp();
    const dialog = await screen.findByRole("dialog", { name: "Datenbank nicht gefunden" });
    const buttons = within(dialog).getAllByRole("button");
    expect(buttons.map((b) => b.textContent)).toEqual(["Speicherort wählen …", "Erneut versuchen"]);
    expect(topBar()).toHaveAttribute("inert");
    // The view opens on its first button, though the checking view before it had none.
    await waitFor(() => expect(buttons[0]).toHaveFocus());
    await user.tab();
    expect(buttons[1]).toHaveFocus();
    await user.tab();
    expect(buttons[0]).toHaveFocus();
    await user.tab({ shift: true });
    expect(buttons[1]).toHaveFocus();
    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog", { name: "Datenbank nicht gefunden" })).toBeInTheDocument();
  });

  test("Shift+Tab as WebKitGTK reports it (key Unidentified) stays inside the dialog too", async () => {
    bridgeWith(true);
    mountApp();
    const dialog = await screen.findByRole("dialog", { name: "Willkommen beim Hourloom!" });
    const [confirm, other] = within(dialog).getAllByRole("button");
    await waitFor(() => expect(confirm).toHaveFocus());
    // The engine would move the focus out of the web view unless the trap takes the key.
    const shiftTab = { key: "Unidentified", code: "Tab", keyCode: 9, shiftKey: true };
    expect(fireEvent.keyDown(confirm, shiftTab)).toBe(false);
    expect(other).toHaveFocus();
    expect(fireEvent.keyDown(other, { key: "Unidentified", keyCode: 9, shiftKey: true })).toBe(false);
    expect(confirm).toHaveFocus();
  });

  test("a cancelled save dialog hands the focus back to the button that opened it", async () => {
    const user = userEvent.setup();
    const save = deferred<string | null>();
    installFakeBridge({
      get_app_version: () => "0.2.0",
      is_first_start: () => true,
      debug_db_info: () => FILE_DB,
      "dialog|save": () => save.promise,
    });
    mountApp();
    const other = await screen.findByRole<HTMLButtonElement>("button", { name: "Anderen Speicherort wählen …" });
    await user.click(other);
    expect(other).toBeDisabled();
    // What a browser engine does (jsdom does not): a button that is disabled loses the focus.
    act(() => {
      other.disabled = false;
      other.blur();
      other.disabled = true;
    });
    expect(document.activeElement).toBe(document.body);
    await act(async () => save.resolve(null));
    await waitFor(() => expect(other).toBeEnabled());
    expect(other).toHaveFocus();
  });

  test("Escape closes the options menu and the about dialog, each time back on the menu button", async () => {
    const user = userEvent.setup();
    bridgeWith(false);
    mountApp();
    await screen.findByText("Seite Eingabe");
    const button = screen.getByRole("button", { name: "..." });

    await user.click(button);
    await user.tab();
    expect(screen.getByRole("menuitem", { name: "Über Hourloom" })).toHaveFocus();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(button).toHaveFocus();
    expect(button).toHaveAttribute("aria-expanded", "false");

    // Leaving the menu with the keyboard closes it too.
    await user.keyboard("{Enter}");
    expect(screen.getByRole("menu")).toBeInTheDocument();
    await user.tab({ shift: true });
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();

    await user.click(button);
    await user.click(screen.getByRole("menuitem", { name: "Über Hourloom" }));
    const about = screen.getByRole("dialog", { name: "Über Hourloom" });
    expect(within(about).getByRole("button", { name: "Schließen" })).toHaveFocus();
    expect(topBar()).toHaveAttribute("inert");
    await user.tab();
    expect(within(about).getByRole("button", { name: "Schließen" })).toHaveFocus();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(topBar()).not.toHaveAttribute("inert");
    expect(button).toHaveFocus();
  });

  test("the options menu takes Down, Up, Home and End; Escape brings the button into view", async () => {
    const user = userEvent.setup();
    bridgeWith(false);
    mountApp();
    await screen.findByText("Seite Eingabe");
    const button = screen.getByRole("button", { name: "..." });
    const focusedItem = () => document.activeElement?.textContent;

    act(() => button.focus());
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("menu")).toBeInTheDocument();
    expect(focusedItem()).toBe("Über Hourloom");
    const moves: [string, string][] = [
      ["{ArrowDown}", "Auf Updates prüfen..."],
      ["{ArrowDown}", "Support: support@hourloom.example"],
      ["{ArrowDown}", "Über Hourloom"],
      ["{ArrowUp}", "Support: support@hourloom.example"],
      ["{Home}", "Über Hourloom"],
      ["{End}", "Support: support@hourloom.example"],
    ];
    for (const [key, item] of moves) {
      await user.keyboard(key);
      expect(focusedItem()).toBe(item);
    }
    // The arrows are the menu's: the page behind it does not scroll.
    expect(fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" })).toBe(false);

    const scrolled = vi.spyOn(button, "scrollIntoView");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(button).toHaveFocus();
    expect(scrolled).toHaveBeenCalled();

    // Up on the closed menu's button opens it on its last item.
    await user.keyboard("{ArrowUp}");
    expect(focusedItem()).toBe("Support: support@hourloom.example");
  });
});

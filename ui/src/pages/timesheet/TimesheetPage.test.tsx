import { StrictMode } from "react";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import { DatabaseGeneration, mayChangeDatabase } from "../../app/frameState";
import { deferred } from "../../test/fakeBridge";
import { setUpPageTests } from "../../test/pageTest";
import { dayLabel, utcIsoDate } from "./dates";
import { TimesheetPage } from "./TimesheetPage";
import {
  FOODS,
  PROJECTS,
  WEEK_02_DATES,
  chooseEmployee,
  chooseEmployeeAndLoad,
  daySum,
  employeeSelect,
  installTimesheetBridge,
  listsLoaded,
  mealSelect,
  row,
  saveButton,
  type,
  weekField,
} from "../../test/timesheetFixture";

// Each day block labels its date once per drawing, so the calls show which days were redrawn.
vi.mock("./dates", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./dates")>();
  return { ...actual, dayLabel: vi.fn(actual.dayLabel) };
});

const MISSING_PROJECT_HINT = "Hinweis: Es gibt Zeilen mit erfassten Stunden ohne gewähltes Projekt (rot markiert).";
const LEAVE = {
  message: "Du hast ungespeicherte Änderungen. Seite wirklich verlassen?",
  title: "Änderungen verwerfen?",
  kind: "warning",
  destructive: true,
};

/** The page while the database of the given generation is in use. */
const pageIn = (generation: number) => (
  <DatabaseGeneration.Provider value={generation}>
    <TimesheetPage />
  </DatabaseGeneration.Provider>
);

function storedWeek(hours: number, projectId = "10") {
  return WEEK_02_DATES.map((date, i) => ({
    date,
    food_id: null,
    rows: i === 0 ? [{ project_id: projectId, hours, overtime: 0 }] : [],
  }));
}

// Wednesday of 2025-W02: the week the page starts with.
setUpPageTests({ now: new Date("2025-01-08T10:00:00Z") });

describe("loading", () => {
  test("nothing is loaded before an employee is chosen; then the six dates of the week are asked for", async () => {
    const bridge = installTimesheetBridge({ get_timesheet: () => storedWeek(7.5) });
    render(
      <StrictMode>
        <TimesheetPage />
      </StrictMode>,
    );
    await listsLoaded();
    expect(weekField()).toHaveValue("2025-W02");
    expect(bridge.names().sort()).toEqual(["get_employees", "get_foods", "get_projects"]);

    chooseEmployee("1");
    await waitFor(() => expect(row("Mo", 0).hours).toHaveValue("7.5"));
    expect(bridge.argsOf("get_timesheet")).toEqual([{ args: { employee_id: "1", dates: WEEK_02_DATES } }]);
    expect(row("Mo", 0).project).toHaveValue("10");
    expect(row("Mo", 0).overtime).toHaveValue("");
    expect(daySum("Mo")).toBe("7.50");
  });

  test("a reply overtaken by a newer load is dropped", async () => {
    const replies = { "1": deferred<unknown>(), "2": deferred<unknown>() };
    installTimesheetBridge({
      get_timesheet: (args) => replies[(args as { args: { employee_id: "1" | "2" } }).args.employee_id].promise,
    });
    render(<TimesheetPage />);
    await listsLoaded();
    chooseEmployee("1");
    expect(await screen.findByText("Woche wird geladen…")).toBeInTheDocument();
    chooseEmployee("2");

    await act(async () => replies["2"].resolve(storedWeek(2)));
    expect(row("Mo", 0).hours).toHaveValue("2");
    expect(screen.queryByText("Woche wird geladen…")).not.toBeInTheDocument();

    await act(async () => replies["1"].resolve(storedWeek(9)));
    expect(row("Mo", 0).hours).toHaveValue("2");
  });

  test("a failed load shows the error and leaves the rows as they were", async () => {
    const bridge = installTimesheetBridge({
      get_timesheet: () => {
        throw "database is locked";
      },
    });
    render(<TimesheetPage />);
    await listsLoaded();
    type(row("Di", 1).hours, "3");
    chooseEmployee("1");
    await waitFor(() => expect(bridge.messages).toHaveLength(1));
    expect(bridge.messages[0]).toEqual({
      message: "Timesheet konnte nicht geladen werden.\n\ndatabase is locked",
      title: "Fehler",
      kind: "error",
    });
    expect(row("Di", 1).hours).toHaveValue("3");
    expect(console.error).toHaveBeenCalledWith("get_timesheet fehlgeschlagen:", "database is locked");
  });

  test("a failed list leaves all three lists empty", async () => {
    installTimesheetBridge({
      get_projects: () => {
        throw "kaputt";
      },
    });
    render(<TimesheetPage />);
    await waitFor(() => expect(console.error).toHaveBeenCalledWith("Stammdaten laden fehlgeschlagen:", "kaputt"));
    expect(employeeSelect().options).toHaveLength(1);
    expect(mealSelect("Mo").options).toHaveLength(1);
  });
});

describe("a week that is not loaded", () => {
  const fillButton = () => screen.getByRole("button", { name: "Woche füllen" });
  const reloadButton = () => screen.queryByRole("button", { name: "Erneut laden" });
  const NOT_LOADED = "Woche nicht geladen – Speichern und „Woche füllen“ sind gesperrt.";

  test.each([
    ["week", () => type(weekField(), "2025-W04"), "2025-W04", "1"],
    ["employee", () => chooseEmployee("2"), "2025-W02", "2"],
  ])(
    "after a failed load on a change of %s, the rows stay but are neither saved nor filled until a load succeeds",
    async (_, change, week, employee) => {
      let failing = false;
      const bridge = installTimesheetBridge({
        get_timesheet: () => {
          if (failing) throw "database is locked";
          return storedWeek(8);
        },
      });
      render(<TimesheetPage />);
      await listsLoaded();
      await chooseEmployeeAndLoad("1");
      expect(reloadButton()).toBeNull();

      failing = true;
      change();
      await screen.findByText(NOT_LOADED);
      expect(bridge.messages.map((m) => m.message)).toEqual([
        "Timesheet konnte nicht geladen werden.\n\ndatabase is locked",
      ]);
      expect(row("Mo", 0).hours).toHaveValue("8");
      expect(row("Mo", 0).hours).toBeDisabled();
      expect(saveButton()).toBeDisabled();
      expect(fillButton()).toBeDisabled();

      // Another failure leaves it locked; the load that succeeds unlocks it.
      reloadButton()!.click();
      await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(3));
      await waitFor(() => expect(bridge.messages).toHaveLength(2));
      expect(saveButton()).toBeDisabled();
      failing = false;
      bridge.handlers.get_timesheet = () => [];
      reloadButton()!.click();
      await waitFor(() => expect(row("Mo", 0).hours).toHaveValue(""));
      expect(screen.queryByText(NOT_LOADED)).not.toBeInTheDocument();
      expect(bridge.argsOf("get_timesheet")[3]).toMatchObject({ args: { employee_id: employee } });
      expect(fillButton()).toBeEnabled();

      type(row("Mo", 0).project, "11");
      type(row("Mo", 0).hours, "3");
      saveButton().click();
      await waitFor(() => expect(bridge.argsOf("save_timesheet")).toHaveLength(1));
      const { payload } = bridge.argsOf("save_timesheet")[0] as {
        payload: { employee_id: string; week: string; days: { rows: unknown[] }[] };
      };
      expect([payload.employee_id, payload.week]).toEqual([employee, week]);
      expect(payload.days[0].rows[0]).toEqual({ project_id: "11", hours: 3, overtime: 0 });
    },
  );

  test("another database in use: the lists and the shown week are loaded again from it", async () => {
    // Two files whose only employee both have the id 1.
    const files = {
      first: { employees: [{ id: "1", name: "Anna" }], projects: PROJECTS, week: storedWeek(8, "10") },
      second: {
        employees: [{ id: "1", name: "Bert" }],
        projects: [{ id: "20", name: "Dach", is_archived: false }],
        week: storedWeek(2, "20"),
      },
    };
    let file = files.first;
    let failing = false;
    const bridge = installTimesheetBridge({
      get_employees: () => file.employees,
      get_projects: () => file.projects,
      get_foods: () => FOODS,
      get_timesheet: () => {
        if (failing) throw "disk I/O error";
        return file.week;
      },
    });
    const view = render(pageIn(0));
    await waitFor(() => expect(employeeSelect().options).toHaveLength(2));
    await chooseEmployeeAndLoad("1");
    expect(row("Mo", 0).hours).toHaveValue("8");

    file = files.second;
    failing = true;
    view.rerender(pageIn(1));
    await screen.findByRole("button", { name: "Erneut laden" });
    expect(employeeSelect()).toHaveTextContent("Bert");
    expect(row("Mo", 0).hours).toHaveValue("8");
    expect(saveButton()).toBeDisabled();

    failing = false;
    view.rerender(pageIn(2));
    await waitFor(() => expect(row("Mo", 0).hours).toHaveValue("2"));
    expect(row("Mo", 0).project).toHaveValue("20");
    expect(bridge.names().filter((name) => name === "get_employees")).toHaveLength(3);
    type(row("Mo", 0).hours, "2,5");
    saveButton().click();
    await waitFor(() => expect(bridge.argsOf("save_timesheet")).toHaveLength(1));
    const { payload } = bridge.argsOf("save_timesheet")[0] as { payload: { days: { rows: unknown[] }[] } };
    expect(payload.days[0].rows[0]).toEqual({ project_id: "20", hours: 2.5, overtime: 0 });
  });

  test("another database without the chosen employee: none is chosen, and a save asks for one", async () => {
    let employees = [{ id: "1", name: "Anna" }];
    const bridge = installTimesheetBridge({
      get_employees: () => employees,
      get_projects: () => PROJECTS,
      get_foods: () => FOODS,
      get_timesheet: () => storedWeek(8),
    });
    const view = render(pageIn(0));
    await waitFor(() => expect(employeeSelect().options).toHaveLength(2));
    await chooseEmployeeAndLoad("1");

    employees = [{ id: "2", name: "Bert" }];
    view.rerender(pageIn(1));
    await waitFor(() => expect(employeeSelect()).toHaveTextContent("Bert"));
    await waitFor(() => expect(employeeSelect()).toHaveValue(""));
    saveButton().click();
    await waitFor(() => expect(bridge.messages.map((m) => m.message)).toEqual(["Bitte Mitarbeiter auswählen."]));
    expect(bridge.argsOf("save_timesheet")).toHaveLength(0);
  });

  test("before the database changes, unsaved input is asked about; a yes gives it up", async () => {
    const answers = [false, true];
    const bridge = installTimesheetBridge({
      "dialog|confirm": (args) => {
        bridge.questions.push(args as never);
        return answers.shift();
      },
    });
    const view = render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    await expect(mayChangeDatabase()).resolves.toBe(true);
    expect(bridge.questions).toEqual([]);

    type(row("Mo", 0).hours, "5");
    await expect(mayChangeDatabase()).resolves.toBe(false);
    expect(row("Mo", 0).hours).toHaveValue("5");
    await expect(mayChangeDatabase()).resolves.toBe(true);
    expect(bridge.questions).toEqual([LEAVE, LEAVE]);
    // Given up: leaving the week asks nothing more.
    chooseEmployee("2");
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.questions).toHaveLength(2);

    view.unmount();
    await expect(mayChangeDatabase()).resolves.toBe(true);
  });
});

describe("entering and saving", () => {
  test("7,5 and 1,5 give a day total of 7.50; the save sends six days of three rows", async () => {
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).project, "10");
    type(row("Mo", 0).hours, "7,5");
    type(row("Mo", 0).overtime, "1,5");
    type(mealSelect("Mo"), "5");
    type(row("Fr", 2).project, "11");
    type(row("Fr", 2).hours, "1.234,5");
    expect(daySum("Mo")).toBe("7.50");
    expect(daySum("Fr")).toBe("1234.50");
    expect(screen.getByText("1242.00 h")).toBeInTheDocument();

    vi.useFakeTimers();
    saveButton().click();
    await act(async () => {});
    expect(screen.getByRole("button", { name: "Gespeichert ✓" })).toBeEnabled();
    const empty: { project_id: string | null; hours: number; overtime: number } = {
      project_id: null,
      hours: 0,
      overtime: 0,
    };
    const days = WEEK_02_DATES.map((date) => ({ date, food_id: null as string | null, rows: [empty, empty, empty] }));
    days[0] = {
      date: days[0].date,
      food_id: "5",
      rows: [{ project_id: "10", hours: 7.5, overtime: 1.5 }, empty, empty],
    };
    days[4] = { ...days[4], rows: [empty, empty, { project_id: "11", hours: 1234.5, overtime: 0 }] };
    const sent = bridge.argsOf("save_timesheet");
    expect(JSON.stringify(sent)).toBe(JSON.stringify([{ payload: { employee_id: "1", week: "2025-W02", days } }]));

    act(() => vi.advanceTimersByTime(1199));
    expect(saveButton()).toHaveTextContent("Gespeichert ✓");
    act(() => vi.advanceTimersByTime(1));
    expect(saveButton()).toHaveTextContent("Speichern");
    // The week is not loaded again, and it counts as saved: leaving it asks nothing.
    vi.useRealTimers();
    chooseEmployee("2");
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.questions).toEqual([]);
  });

  test("the button is busy while the save runs", async () => {
    const reply = deferred<null>();
    installTimesheetBridge({ save_timesheet: () => reply.promise });
    render(<TimesheetPage />);
    await listsLoaded();
    // The week's own loading spinner is gone before the save starts, and the one looked for is the button's.
    await chooseEmployeeAndLoad("1");
    saveButton().click();
    await waitFor(() => expect(saveButton()).toBeDisabled());
    expect(saveButton()).toHaveAttribute("aria-busy", "true");
    expect(saveButton().textContent).toBe("\u00a0Speichere…");
    expect(within(saveButton()).getByRole("img", { name: "Lädt" })).toBeInTheDocument();
    expect(screen.getAllByRole("img", { name: "Lädt" })).toHaveLength(1);
    await act(async () => reply.resolve(null));
    expect(saveButton()).toHaveAttribute("aria-busy", "false");
  });

  test("without an employee the save asks for one and sends nothing", async () => {
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    saveButton().click();
    await waitFor(() =>
      expect(bridge.messages).toEqual([
        { message: "Bitte Mitarbeiter auswählen.", title: "Eingabe unvollständig", kind: "warning" },
      ]),
    );
    expect(bridge.names()).not.toContain("save_timesheet");
    expect(saveButton()).toHaveTextContent("Speichern");
  });

  test("time without a project is marked red and blocks the save", async () => {
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).project, "10");
    type(row("Mo", 0).hours, "8");
    expect(screen.queryByText(MISSING_PROJECT_HINT)).not.toBeInTheDocument();

    type(row("Mi", 1).overtime, "1");
    expect(screen.getByText(MISSING_PROJECT_HINT)).toBeInTheDocument();
    expect(row("Mi", 1).project).toHaveStyle({ borderColor: "#e53935" });
    expect(row("Mo", 0).project).not.toHaveStyle({ borderColor: "#e53935" });

    saveButton().click();
    await waitFor(() => expect(bridge.messages).toHaveLength(1));
    expect(bridge.messages[0]).toEqual({
      message:
        "Am Mi (08.01.), Zeile 2, sind Stunden eingetragen, aber es ist kein Projekt gewählt. Bitte Projekt auswählen.",
      title: "Projekt fehlt",
      kind: "warning",
    });
    expect(bridge.names()).not.toContain("save_timesheet");
  });

  test("time that is not a number is marked and refused, in the native side's row form", async () => {
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).project, "10");
    type(row("Mo", 0).hours, "8");
    type(row("Di", 0).project, "10");
    type(row("Di", 0).hours, "7,5");
    type(row("Di", 0).overtime, "1h");
    type(row("Sa", 0).project, "11");
    type(row("Sa", 0).hours, "7:30");
    // Blank text is no time, not a wrong number.
    type(row("Sa", 1).hours, "  ");

    expect(row("Di", 0).overtime).toHaveStyle({ borderColor: "#e53935" });
    expect(row("Di", 0).overtime).toHaveAttribute("aria-invalid", "true");
    expect(row("Di", 0).hours).not.toHaveAttribute("aria-invalid");
    expect(row("Sa", 0).hours).toHaveStyle({ borderColor: "#e53935" });
    expect(row("Sa", 1).hours).not.toHaveAttribute("aria-invalid");
    // The row has a project, so it is no missing-project row.
    expect(row("Sa", 0).project).not.toHaveStyle({ borderColor: "#e53935" });

    saveButton().click();
    await waitFor(() => expect(bridge.messages).toHaveLength(1));
    expect(bridge.messages[0]).toEqual({
      message: "Am 2025-01-07 (Zeile 1): „1h“ ist keine gültige Zahl.",
      title: "Ungültige Eingabe",
      kind: "warning",
    });
    expect(bridge.names()).not.toContain("save_timesheet");
    expect(saveButton()).toHaveTextContent("Speichern");

    type(row("Di", 0).overtime, "1");
    saveButton().click();
    await waitFor(() => expect(bridge.messages).toHaveLength(2));
    expect(bridge.messages[1].message).toBe("Am 2025-01-11 (Zeile 1): „7:30“ ist keine gültige Zahl.");
    expect(row("Sa", 0).hours).toHaveValue("7:30");

    type(row("Sa", 0).hours, "7,5");
    saveButton().click();
    await waitFor(() => expect(bridge.argsOf("save_timesheet")).toHaveLength(1));
  });

  test("a project no longer in the list keeps its id: not marked, saved unchanged", async () => {
    const bridge = installTimesheetBridge({ get_timesheet: () => storedWeek(4, "77") });
    render(<TimesheetPage />);
    await listsLoaded();
    chooseEmployee("1");
    await waitFor(() => expect(row("Mo", 0).hours).toHaveValue("4"));
    expect(screen.queryByText(MISSING_PROJECT_HINT)).not.toBeInTheDocument();
    saveButton().click();
    await waitFor(() => expect(bridge.argsOf("save_timesheet")).toHaveLength(1));
    const payload = (bridge.argsOf("save_timesheet")[0] as { payload: { days: { rows: unknown[] }[] } }).payload;
    expect(payload.days[0].rows[0]).toEqual({ project_id: "77", hours: 4, overtime: 0 });
  });

  test("a refused save shows the native text, then the button returns to idle 2.5 s after the dialog closed", async () => {
    const closed = deferred<null>();
    const bridge = installTimesheetBridge({
      save_timesheet: () => {
        throw "Am 2025-01-06 (Zeile 1): Überstunden dürfen nicht größer als die Arbeitszeit sein.";
      },
      "dialog|message": () => closed.promise,
    });
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).project, "10");
    type(row("Mo", 0).hours, "2");
    type(row("Mo", 0).overtime, "3");

    vi.useFakeTimers();
    saveButton().click();
    await act(async () => {});
    expect(screen.getByRole("button", { name: "Fehler – erneut?" })).toBeEnabled();
    const dialog = bridge.calls.find((c) => c.cmd === "dialog|message")!;
    expect(dialog.args).toEqual({
      message: "Am 2025-01-06 (Zeile 1): Überstunden dürfen nicht größer als die Arbeitszeit sein.",
      title: "Fehler beim Speichern",
      kind: "error",
    });

    act(() => vi.advanceTimersByTime(5000));
    expect(saveButton()).toHaveTextContent("Fehler – erneut?");
    await act(async () => closed.resolve(null));
    act(() => vi.advanceTimersByTime(2499));
    expect(saveButton()).toHaveTextContent("Fehler – erneut?");
    act(() => vi.advanceTimersByTime(1));
    expect(saveButton()).toHaveTextContent("Speichern");

    // The input is still unsaved.
    vi.useRealTimers();
    chooseEmployee("2");
    await waitFor(() => expect(bridge.questions).toHaveLength(1));
  });

  test("a second save soon after the first stays busy until its own reply", async () => {
    const replies = [deferred<null>(), deferred<null>()];
    installTimesheetBridge({ save_timesheet: () => replies.shift()!.promise });
    const first = replies[0];
    const second = replies[1];
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    vi.useFakeTimers();
    saveButton().click();
    await act(async () => first.resolve(null));
    expect(saveButton()).toHaveTextContent("Gespeichert ✓");
    act(() => vi.advanceTimersByTime(600));
    saveButton().click();
    await act(async () => {});
    act(() => vi.advanceTimersByTime(1000));
    expect(saveButton()).toBeDisabled();
    await act(async () => second.resolve(null));
    expect(saveButton()).toHaveTextContent("Gespeichert ✓");
  });

  test("input typed while a save runs stays guarded after the save", async () => {
    const reply = deferred<null>();
    const bridge = installTimesheetBridge({ save_timesheet: () => reply.promise });
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    saveButton().click();
    await waitFor(() => expect(saveButton()).toBeDisabled());
    type(row("Do", 0).project, "10");
    await act(async () => reply.resolve(null));
    expect(saveButton()).toHaveTextContent("Gespeichert ✓");
    chooseEmployee("2");
    await waitFor(() => expect(bridge.questions).toHaveLength(1));
  });

  test("typing in one day redraws that day only", async () => {
    installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    vi.mocked(dayLabel).mockClear();
    type(row("Mi", 1).hours, "4");
    type(row("Mi", 1).hours, "4,5");
    type(mealSelect("Mi"), "5");
    const redrawn = vi.mocked(dayLabel).mock.calls.map(([date]) => utcIsoDate(date));
    expect(redrawn).toEqual(["2025-01-08", "2025-01-08", "2025-01-08"]);
    expect(screen.getByText("4.50 h")).toBeInTheDocument();
  });

  test("Woche füllen copies Monday's first row and meal to Tuesday to Saturday", async () => {
    installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    type(row("Mo", 0).project, "11");
    type(row("Mo", 0).hours, "8");
    type(mealSelect("Mo"), "5");
    type(row("Sa", 1).hours, "1");
    screen.getByRole("button", { name: "Woche füllen" }).click();
    await waitFor(() => expect(row("Sa", 0).hours).toHaveValue("8"));
    for (const day of ["Di", "Mi", "Do", "Fr", "Sa"]) {
      expect(row(day, 0).project).toHaveValue("11");
      expect(mealSelect(day)).toHaveValue("5");
    }
    expect(row("Sa", 1).hours).toHaveValue("1");
    expect(screen.getByText("49.00 h")).toBeInTheDocument();
  });
});

describe("the guard on employee and week", () => {
  test.each([
    ["employee", () => chooseEmployee("2"), () => employeeSelect(), "1"],
    ["week", () => type(weekField(), "2025-W03"), () => weekField(), "2025-W02"],
  ])(
    "declining a change of %s keeps the input; accepting discards it and loads",
    async (_, change, control, current) => {
      const answers = [false, true];
      const bridge = installTimesheetBridge({
        "dialog|confirm": (args) => {
          bridge.questions.push(args as never);
          return answers.shift();
        },
      });
      render(<TimesheetPage />);
      await listsLoaded();
      await chooseEmployeeAndLoad("1");
      type(row("Mo", 0).hours, "5");

      change();
      await waitFor(() => expect(bridge.questions).toEqual([LEAVE]));
      expect(control()).toHaveValue(current);
      expect(row("Mo", 0).hours).toHaveValue("5");
      expect(bridge.argsOf("get_timesheet")).toHaveLength(1);

      change();
      // The emptied row is the loaded week's, so it is there only once the reply has been applied.
      await waitFor(() => expect(row("Mo", 0).hours).toHaveValue(""));
      expect(bridge.argsOf("get_timesheet")).toHaveLength(2);
      expect(control()).not.toHaveValue(current);
    },
  );

  test("the new week's dates are loaded after a confirmed change", async () => {
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    chooseEmployee("2");
    type(weekField(), "2025-W01");
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.argsOf("get_timesheet")[1]).toEqual({
      args: {
        employee_id: "2",
        dates: ["2024-12-30", "2024-12-31", "2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04"],
      },
    });
    expect(screen.getByText("30.12.")).toBeInTheDocument();
  });

  test("without the native dialog the page's own confirm asks", async () => {
    const bridge = installTimesheetBridge({
      "dialog|confirm": () => {
        throw "operation dialog|confirm is not allowed";
      },
    });
    const pageConfirm = vi.spyOn(window, "confirm").mockImplementation(() => Promise.resolve(false) as never);
    render(<TimesheetPage />);
    await listsLoaded();
    type(row("Mo", 0).hours, "5");
    chooseEmployee("1");
    await waitFor(() => expect(pageConfirm).toHaveBeenCalledWith(LEAVE.message, { destructive: true }));
    await act(async () => {});
    expect(employeeSelect()).toHaveValue("");
    expect(bridge.names()).not.toContain("get_timesheet");
  });

  test("choosing no employee loads nothing and keeps the rows; saving then asks for an employee", async () => {
    const bridge = installTimesheetBridge({ get_timesheet: () => storedWeek(6) });
    render(<TimesheetPage />);
    await listsLoaded();
    chooseEmployee("1");
    await waitFor(() => expect(row("Mo", 0).hours).toHaveValue("6"));
    type(row("Mo", 0).hours, "7");
    chooseEmployee("");
    await waitFor(() => expect(employeeSelect()).toHaveValue(""));
    expect(row("Mo", 0).hours).toHaveValue("7");
    saveButton().click();
    await waitFor(() => expect(bridge.messages.map((m) => m.message)).toEqual(["Bitte Mitarbeiter auswählen."]));
    expect(bridge.argsOf("get_timesheet")).toHaveLength(1);
  });
});

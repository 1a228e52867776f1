import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import { TimesheetPage } from "./TimesheetPage";
import {
  chooseEmployeeAndLoad,
  installTimesheetBridge,
  listsLoaded,
  row,
  type,
  weekField,
} from "../../test/timesheetFixture";
import { weekInputSupported } from "./weekInput";
import { setUpPageTests } from "../../test/pageTest";

// Widths of an unstyled input with a value, as the two engines lay them out.
const CHROMIUM = { week: 142, text: 171 };
const WEBKITGTK = { week: 2, text: 185 };

/** Lays inputs out with the given widths per type; jsdom itself gives every box zero width. */
function layOutInputs(widths: Record<string, number>) {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const width = this instanceof HTMLInputElement ? (widths[this.type] ?? 0) : 0;
    return { x: 0, y: 0, top: 0, left: 0, right: width, bottom: 0, width, height: 0, toJSON: () => ({}) };
  });
}

setUpPageTests({ now: new Date("2025-01-08T10:00:00Z") }); // Wednesday of 2025-W02

describe("weekInputSupported", () => {
  test.each([
    ["Chromium's week fields", CHROMIUM, true],
    ["WebKitGTK's empty week box", WEBKITGTK, false],
  ])("%s", (_, widths, supported) => {
    layOutInputs(widths);
    expect(weekInputSupported()).toBe(supported);
    expect(document.body.querySelectorAll("input")).toHaveLength(0);
  });

  test("without layout the type decides: kept as week, or read back as text", () => {
    expect(weekInputSupported()).toBe(true);
    vi.spyOn(HTMLInputElement.prototype, "type", "get").mockReturnValue("text");
    expect(weekInputSupported()).toBe(false);
  });
});

describe("the week field", () => {
  test("is the week picker where the engine edits weeks", async () => {
    layOutInputs(CHROMIUM);
    installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    expect(weekField()).toHaveAttribute("type", "week");
    expect(weekField()).toHaveValue("2025-W02");
  });

  test("a week typed into the picker is chosen once typing pauses: one question, and the week typed", async () => {
    layOutInputs(CHROMIUM);
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).hours, "5");
    // The engine passes week 01 on its way to 12, one value per digit.
    for (const value of ["2025-W01", "2025-W12"]) {
      fireEvent.keyDown(weekField(), { key: value.at(-1) });
      fireEvent.change(weekField(), { target: { value } });
      fireEvent.keyUp(weekField(), { key: value.at(-1) });
    }
    expect(weekField()).toHaveValue("2025-W12");
    expect(bridge.questions).toHaveLength(0);
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.questions).toHaveLength(1);
    expect(bridge.argsOf("get_timesheet")[1]).toMatchObject({
      args: { dates: expect.arrayContaining(["2025-03-17"]) },
    });
    expect(weekField()).toHaveValue("2025-W12");

    // Enter chooses at once; a week picked without the keyboard is chosen at once too.
    fireEvent.keyDown(weekField(), { key: "3" });
    fireEvent.change(weekField(), { target: { value: "2025-W13" } });
    fireEvent.keyDown(weekField(), { key: "Enter" });
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(3));
    fireEvent.keyUp(weekField(), { key: "Enter" });
    fireEvent.change(weekField(), { target: { value: "2025-W20" } });
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(4));
    expect(weekField()).toHaveValue("2025-W20");
  });

  test("digits typed at a person's pace are one choice: one question, and the week typed", async () => {
    layOutInputs(CHROMIUM);
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).hours, "5");
    // The field's pause runs on the test's clock from here, so the time between digits is exact.
    vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"] });
    vi.setSystemTime(new Date("2025-01-08T10:00:00Z"));
    for (const value of ["2025-W01", "2025-W12"]) {
      fireEvent.keyDown(weekField(), { key: value.at(-1) });
      fireEvent.change(weekField(), { target: { value } });
      fireEvent.keyUp(weekField(), { key: value.at(-1) });
      await act(() => vi.advanceTimersByTimeAsync(400));
      expect(bridge.questions).toHaveLength(0);
      expect(bridge.argsOf("get_timesheet")).toHaveLength(1);
    }
    await act(() => vi.advanceTimersByTimeAsync(1000));
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2025-01-08T10:00:00Z"));
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.questions).toHaveLength(1);
    expect(bridge.argsOf("get_timesheet")[1]).toMatchObject({
      args: { dates: expect.arrayContaining(["2025-03-17"]) },
    });
    expect(weekField()).toHaveValue("2025-W12");
  });

  test("elsewhere is a text field: whole week texts choose the week, unfinished text stays in the field", async () => {
    layOutInputs(WEBKITGTK);
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    expect(weekField()).toHaveAttribute("type", "text");
    expect(weekField()).toHaveAttribute("placeholder", "JJJJ-Www");
    expect(weekField()).toHaveValue("2025-W02");
    expect(screen.getByText("06.01.")).toBeInTheDocument();

    type(weekField(), "2025-W0");
    expect(weekField()).toHaveValue("2025-W0");
    type(weekField(), "2025-W01");
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.argsOf("get_timesheet")[1]).toEqual({
      args: {
        employee_id: "1",
        dates: ["2024-12-30", "2024-12-31", "2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04"],
      },
    });
    expect(weekField()).toHaveValue("2025-W01");
    expect(screen.getByText("30.12.")).toBeInTheDocument();

    // Leaving the field with unfinished text shows the week on screen again.
    type(weekField(), "2025-W1");
    fireEvent.blur(weekField());
    expect(weekField()).toHaveValue("2025-W01");
    expect(bridge.argsOf("get_timesheet")).toHaveLength(2);
  });

  test("in the text field only a week the year has is chosen; clearing it asks nothing and loads nothing", async () => {
    layOutInputs(WEBKITGTK);
    const bridge = installTimesheetBridge();
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).project, "10");
    type(row("Mo", 0).hours, "5");

    // Clearing to type anew is no choice: no question, no load, the input stays.
    type(weekField(), "");
    expect(weekField()).toHaveValue("");
    for (const text of ["2025-W53", "2026-W99", "2026-W00", "2026-W54"]) {
      type(weekField(), text);
      expect(weekField()).toHaveValue(text);
    }
    // Enter with a week that does not exist shows the chosen week again.
    fireEvent.keyDown(weekField(), { key: "Enter" });
    expect(weekField()).toHaveValue("2025-W02");
    expect(screen.getByText("06.01.")).toBeInTheDocument();
    expect(row("Mo", 0).hours).toHaveValue("5");
    expect(bridge.names()).not.toContain("dialog|confirm");
    expect(bridge.argsOf("get_timesheet")).toHaveLength(1);

    // Week 53 where the year has it is a week like any other (after the unsaved-input question).
    type(weekField(), "2026-W53");
    await waitFor(() => expect(bridge.argsOf("get_timesheet")).toHaveLength(2));
    expect(bridge.questions).toHaveLength(1);
    expect(bridge.argsOf("get_timesheet")[1]).toEqual({
      args: {
        employee_id: "1",
        dates: ["2026-12-28", "2026-12-29", "2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02"],
      },
    });
    expect(weekField()).toHaveValue("2026-W53");
  });

  test("a declined change of week in the text field shows the current week again", async () => {
    layOutInputs(WEBKITGTK);
    const bridge = installTimesheetBridge({ "dialog|confirm": () => false });
    render(<TimesheetPage />);
    await listsLoaded();
    await chooseEmployeeAndLoad("1");
    type(row("Mo", 0).hours, "5");
    type(weekField(), "2025-W07");
    await waitFor(() => expect(bridge.names()).toContain("dialog|confirm"));
    await waitFor(() => expect(weekField()).toHaveValue("2025-W02"));
    expect(row("Mo", 0).hours).toHaveValue("5");
    expect(bridge.argsOf("get_timesheet")).toHaveLength(1);
  });
});

import { describe, expect, test } from "vitest";
import { weekDates } from "./dates";
import {
  buildPayload,
  dayKeys,
  emptyDay,
  emptyWeek,
  filledFromMonday,
  firstRowMissingProject,
  rowHasWorkNoProject,
  weekFromReply,
  withRowChange,
} from "./timesheetModel";

const DATES = ["2025-01-06", "2025-01-07", "2025-01-08", "2025-01-09", "2025-01-10", "2025-01-11"];

describe("weekFromReply", () => {
  test("matches days by date, keeps three rows, and shows stored zeros as empty fields", () => {
    const reply = [
      // Out of order on purpose: matching is by date, not position.
      { date: "2025-01-07", food_id: null, rows: [{ project_id: null, hours: 0, overtime: 0 }] },
      {
        date: "2025-01-06",
        food_id: "5",
        rows: [
          { project_id: "10", hours: 7.5, overtime: 0 },
          { project_id: "11", hours: 8, overtime: 1.25 },
          { project_id: "12", hours: 1, overtime: 0 },
          { project_id: "13", hours: 2, overtime: 0 },
        ],
      },
    ];
    const week = weekFromReply(reply, DATES);
    expect(week.Mo).toEqual({
      foodId: "5",
      rows: [
        { projectId: "10", hours: "7.5", overtime: "" },
        { projectId: "11", hours: "8", overtime: "1.25" },
        { projectId: "12", hours: "1", overtime: "" },
      ],
    });
    expect(week.Di).toEqual(emptyDay());
    expect(week.Sa).toEqual(emptyDay());
  });

  test("a reply that is not a list gives an empty week", () => {
    expect(weekFromReply(null, DATES)).toEqual(emptyWeek());
  });
});

test("an edit gives a new record to the changed day only", () => {
  const before = emptyWeek();
  const after = withRowChange(before, "Mi", 1, { hours: "4" });
  expect(after.Mi.rows[1]).toEqual({ projectId: "", hours: "4", overtime: "" });
  expect(after.Mi).not.toBe(before.Mi);
  for (const key of dayKeys.filter((k) => k !== "Mi")) expect(after[key]).toBe(before[key]);
});

test("filling the week copies Monday's first row and meal, also when Monday is empty", () => {
  let week = withRowChange(emptyWeek(), "Di", 0, { projectId: "10", hours: "3" });
  week = withRowChange(week, "Di", 2, { projectId: "11", hours: "2" });
  week = { ...week, Sa: { ...week.Sa, foodId: "5" } };
  const cleared = filledFromMonday(week);
  expect(cleared.Di.rows[0]).toEqual({ projectId: "", hours: "", overtime: "" });
  expect(cleared.Di.rows[2]).toEqual({ projectId: "11", hours: "2", overtime: "" });
  expect(cleared.Sa.foodId).toBe("");

  const monday = { rows: [{ projectId: "10", hours: "8", overtime: "1" }, ...emptyDay().rows.slice(1)], foodId: "5" };
  const filled = filledFromMonday({ ...week, Mo: monday });
  for (const key of dayKeys) {
    expect(filled[key].rows[0]).toEqual(monday.rows[0]);
    expect(filled[key].foodId).toBe("5");
  }
  expect(filled.Di.rows[0]).not.toBe(monday.rows[0]);
});

describe("missing project", () => {
  test.each([
    [{ projectId: "", hours: "7,5", overtime: "" }, true],
    [{ projectId: "", hours: "", overtime: "1" }, true],
    [{ projectId: "  ", hours: "2", overtime: "" }, true],
    [{ projectId: "10", hours: "", overtime: "" }, false],
    [{ projectId: "", hours: "0", overtime: "-1" }, false],
    [{ projectId: "99", hours: "8", overtime: "" }, false],
  ])("%j -> %s", (row, marked) => {
    expect(rowHasWorkNoProject(row)).toBe(marked);
  });

  test("the first such row is found in day order, then row order", () => {
    let week = withRowChange(emptyWeek(), "Fr", 0, { hours: "1" });
    week = withRowChange(week, "Mi", 2, { overtime: "1" });
    expect(firstRowMissingProject(week)).toEqual({ day: "Mi", rowNumber: 3 });
    expect(firstRowMissingProject(emptyWeek())).toBeNull();
  });
});

test("the payload holds six days of three rows each, keys in order", () => {
  const week = withRowChange(emptyWeek(), "Mo", 0, { projectId: "10", hours: "7,5", overtime: "1,5" });
  const payload = buildPayload("3", "2025-W02", weekDates("2025-W02"), { ...week, Mo: { ...week.Mo, foodId: "5" } });
  const empty = { project_id: null, hours: 0, overtime: 0 };
  expect(JSON.stringify(payload)).toBe(
    JSON.stringify({
      employee_id: "3",
      week: "2025-W02",
      days: DATES.map((date, i) => ({
        date,
        food_id: i === 0 ? "5" : null,
        rows: i === 0 ? [{ project_id: "10", hours: 7.5, overtime: 1.5 }, empty, empty] : [empty, empty, empty],
      })),
    }),
  );
});

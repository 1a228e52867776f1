import { afterAll, afterEach, beforeAll, describe, expect, test, vi } from "vitest";
import { currentIsoWeek, dayLabel, isRealIsoWeek, utcIsoDate, weekDates, weekStart, weeksInIsoYear } from "./dates";

// Local time ahead of UTC, so that a mix-up of local and UTC dates shows.
const savedTimeZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = "Europe/Berlin";
});
afterAll(() => {
  process.env.TZ = savedTimeZone;
});
afterEach(() => {
  vi.useRealTimers();
});

function setClock(iso: string) {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(iso));
}

describe("weekStart", () => {
  test.each([
    ["2025-W01", "2024-12-30"],
    ["2025-W02", "2025-01-06"],
    ["2026-W53", "2026-12-28"],
    // 2021 has 52 weeks: week 53 runs on into the first Monday of 2022.
    ["2021-W53", "2022-01-03"],
    ["2025-W53", "2025-12-29"],
    // Week 00 is the week before week 1.
    ["2025-W00", "2024-12-23"],
  ])("%s starts on %s", (week, monday) => {
    const start = weekStart(week);
    expect(utcIsoDate(start)).toBe(monday);
    expect(start.getTime() % 86_400_000).toBe(0);
  });

  test.each(["", "2025-W1", "2025W01", " 2025-W01", "2025-W01x", "25-W01", "2025-w01", "2025-W١٢"])(
    "malformed %j gives week 1 of the current UTC year",
    (text) => {
      setClock("2025-06-15T12:00:00Z");
      expect(utcIsoDate(weekStart(text))).toBe("2024-12-30");
    },
  );

  test("early years are not read as 19xx", () => {
    const start = weekStart("0099-W01");
    expect([98, 99]).toContain(start.getUTCFullYear());
    expect(start.getUTCDay()).toBe(1);
  });
});

test("weekDates are Monday to Saturday, across the turn of the year", () => {
  expect(weekDates("2025-W01").map(utcIsoDate)).toEqual([
    "2024-12-30",
    "2024-12-31",
    "2025-01-01",
    "2025-01-02",
    "2025-01-03",
    "2025-01-04",
  ]);
});

describe("currentIsoWeek", () => {
  test.each([
    ["2020-12-31T12:00:00Z", "2020-W53"],
    ["2021-01-03T23:59:59Z", "2020-W53"],
    ["2021-01-04T00:00:00Z", "2021-W01"],
    ["2024-12-30T08:00:00Z", "2025-W01"],
    ["2026-01-01T00:00:00Z", "2026-W01"],
    ["2027-01-01T12:00:00Z", "2026-W53"],
    ["2025-06-15T12:00:00Z", "2025-W24"],
    // Monday 00:30 in Berlin is still Sunday in UTC: the previous week.
    ["2025-01-05T23:30:00Z", "2025-W01"],
    ["2025-01-06T00:00:01Z", "2025-W02"],
  ])("at %s it is %s", (now, week) => {
    setClock(now);
    expect(currentIsoWeek()).toBe(week);
  });
});

describe("isRealIsoWeek", () => {
  test.each([
    ["2020-W53", true],
    ["2026-W53", true],
    ["2025-W53", false],
    ["2026-W52", true],
    ["2026-W01", true],
    ["2026-W00", false],
    ["2026-W54", false],
    ["2026-W99", false],
    ["2026-W5", false],
    ["2026-W", false],
    ["", false],
    [" 2026-W05", false],
  ])("%j: %s", (text, real) => {
    expect(isRealIsoWeek(text)).toBe(real);
  });

  test.each([
    [2015, 53],
    [2019, 52],
    [2020, 53],
    [2021, 52],
    [2032, 53],
    [2100, 52],
  ])("%d has %d weeks", (year, weeks) => {
    expect(weeksInIsoYear(year)).toBe(weeks);
  });
});

describe("dayLabel and utcIsoDate use the UTC day", () => {
  test.each([
    [Date.UTC(2025, 0, 6), "06.01.", "2025-01-06"],
    // 23:30 UTC on New Year's Eve is already 1 January in Berlin.
    [Date.UTC(2024, 11, 31, 23, 30), "31.12.", "2024-12-31"],
  ])("%d", (time, label, iso) => {
    expect(dayLabel(new Date(time))).toBe(label);
    expect(utcIsoDate(new Date(time))).toBe(iso);
  });
});

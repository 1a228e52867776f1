import { afterAll, describe, expect, test } from "vitest";
import { germanDate, periodText, previousMonthRange } from "./period";

// The default pay period follows the UTC calendar; run in a zone an hour ahead of UTC to tell the two apart.
const zoneBefore = process.env.TZ;
process.env.TZ = "Europe/Berlin";
afterAll(() => {
  if (zoneBefore === undefined) delete process.env.TZ;
  else process.env.TZ = zoneBefore;
});

describe("previousMonthRange", () => {
  test("runs in a zone an hour ahead of UTC", () => {
    expect(new Date(2024, 2, 1, 0, 30).getTimezoneOffset()).toBe(-60);
  });

  test.each([
    ["15 March 2024 gives February with the 29th", new Date(Date.UTC(2024, 2, 15, 12)), "2024-02-01", "2024-02-29"],
    [
      "10 January 2026 gives December of the year before",
      new Date(Date.UTC(2026, 0, 10, 12)),
      "2025-12-01",
      "2025-12-31",
    ],
    ["00:30 local on 1 March is still February in UTC", new Date(2024, 2, 1, 0, 30), "2024-01-01", "2024-01-31"],
    ["a common year's February has 28 days", new Date(Date.UTC(2023, 2, 1)), "2023-02-01", "2023-02-28"],
    ["a 30-day month", new Date(Date.UTC(2025, 4, 31, 23, 59)), "2025-04-01", "2025-04-30"],
    ["1900 is no leap year", new Date(Date.UTC(1900, 2, 5)), "1900-02-01", "1900-02-28"],
  ])("%s", (_, now, from, to) => {
    expect(previousMonthRange(now)).toEqual({ from, to });
  });
});

describe("germanDate and the period text", () => {
  test.each([
    ["2024-02-29", "29.02.2024"],
    ["2024-2-9", "9.2.2024"], // parts are kept as written
    ["", ""],
    ["2024-02", "2024-02"],
    ["2024--01", "2024--01"],
    ["2024-02-01-x", "2024-02-01-x"],
    ["heute", "heute"],
  ])("%j gives %j", (text, german) => {
    expect(germanDate(text)).toBe(german);
  });

  test("joins both dates with an en dash between blanks", () => {
    expect(periodText("2024-02-01", "2024-02-29")).toBe("01.02.2024 \u2013 29.02.2024");
    expect(periodText("", "2024-02-29")).toBe(" \u2013 29.02.2024");
  });
});

import { afterAll, expect, test } from "vitest";
import { currentMonthRange } from "./reportRange";

// The reports page takes its month from the local clock: pin the zone to one an hour ahead of UTC.
const zoneBefore = process.env.TZ;
process.env.TZ = "Europe/Berlin";
afterAll(() => {
  if (zoneBefore === undefined) delete process.env.TZ;
  else process.env.TZ = zoneBefore;
});

test("runs in a zone an hour ahead of UTC", () => {
  expect(new Date(2024, 2, 1, 0, 30).getTimezoneOffset()).toBe(-60);
});

test.each([
  [new Date(2024, 1, 10, 12), { from: "2024-02-01", to: "2024-02-29" }],
  [new Date(2023, 1, 28, 12), { from: "2023-02-01", to: "2023-02-28" }],
  [new Date(2025, 3, 30, 23, 59), { from: "2025-04-01", to: "2025-04-30" }],
  [new Date(2025, 11, 31, 12), { from: "2025-12-01", to: "2025-12-31" }],
  // 00:30 local on 1 March is still February in UTC; the local month counts here.
  [new Date(2024, 2, 1, 0, 30), { from: "2024-03-01", to: "2024-03-31" }],
])("%s lies in %j", (now, range) => {
  expect(currentMonthRange(now)).toEqual(range);
});

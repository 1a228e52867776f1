import { describe, expect, test } from "vitest";
import { formatDecimal, formatEuro, formatPointDecimal, formatRate, formatRateField } from "./format";

describe("formatDecimal", () => {
  test.each([
    [0, "0,00"],
    [12.5, "12,50"],
    [999.99, "999,99"],
    [1000, "1.000,00"],
    [1234.5, "1.234,50"],
    [1234567.891, "1.234.567,89"],
    [1e21, "1.000.000.000.000.000.000.000,00"],
    // Halves go away from zero, also where the binary value lies just below the half.
    [0.005, "0,01"],
    [0.015, "0,02"],
    [1.005, "1,01"],
    [2.675, "2,68"],
    [30.025, "30,03"],
    [999.995, "1.000,00"],
    [0.0049999, "0,00"],
    [0.0005, "0,00"],
    [1e-7, "0,00"],
    [-0.005, "-0,01"],
    [-1.005, "-1,01"],
    [-1234.5, "-1.234,50"],
    // A value that rounds to zero carries no sign.
    [-0.004, "0,00"],
    [-0, "0,00"],
  ])("%s gives %s", (value, text) => {
    expect(formatDecimal(value)).toBe(text);
  });

  // Products and sums as the native side stores them: the binary value lies a few units of its last
  // place off the decimal half, on either side, and must round as the half. Each case with its
  // negative.
  const orders = [
    [0, 1, 2],
    [0, 2, 1],
    [1, 0, 2],
    [1, 2, 0],
    [2, 0, 1],
    [2, 1, 0],
  ];
  const costs = [0.25, 5.33, 6.17].map((hours) => hours * 24.34);
  test.each([
    ["1,5 h at 24,15 €/h", 1.5 * 24.15, "36,23"],
    ...orders.map((order) => [
      `0,25 + 5,33 + 6,17 h at 24,34 €/h, added in the order ${order.join("")}`,
      order.reduce((sum, index) => sum + costs[index], 0),
      "286,00",
    ]),
    ["the hours 10,1 + 10,2 + 10,425", 10.1 + 10.2 + 10.425, "30,73"],
    ["1,005 × 1000", 1.005 * 1000, "1.005,00"],
    ["8,675 × 3", 8.675 * 3, "26,03"],
    ["a firm's year of overtime", 99_999_999.995, "100.000.000,00"],
    ["just below a half", 36.2249, "36,22"],
    ["the largest amount", 99_999_999.99, "99.999.999,99"],
    ["the largest hours", 999_999.99, "999.999,99"],
  ] as [string, number, string][])("%s", (_case, value, text) => {
    expect(formatDecimal(value)).toBe(text);
    expect(formatDecimal(-value)).toBe(`-${text}`);
  });

  test("non-finite values", () => {
    expect([NaN, Infinity, -Infinity].map(formatDecimal)).toEqual(["NaN", "∞", "-∞"]);
  });
});

describe("rates keep the decimals they have", () => {
  // value, text for reading (grouped, at most four decimals), field text (every decimal, ungrouped)
  test.each([
    [0, "0,00", "0,00"],
    [12.5, "12,50", "12,50"],
    [13, "13,00", "13,00"],
    [33.335, "33,335", "33,335"],
    [12.345, "12,345", "12,345"],
    [0.0001, "0,0001", "0,0001"],
    [1234.5678, "1.234,5678", "1234,5678"],
    [1234567.5, "1.234.567,50", "1234567,50"],
    // Beyond four decimals the reading text rounds like an amount; the field keeps every decimal.
    [33.33335, "33,3334", "33,33335"],
    [0.00004, "0,00", "0,00004"],
    [1.5e-7, "0,00", "0,00000015"],
    [1e21, "1.000.000.000.000.000.000.000,00", "1000000000000000000000,00"],
    [-2.5, "-2,50", "-2,50"],
    [-0, "0,00", "0,00"],
  ])("%s reads %s, field %s", (value, reading, field) => {
    expect(formatRate(value)).toBe(reading);
    expect(formatRateField(value)).toBe(field);
    expect(Number(field.replace(",", "."))).toBe(value === 0 ? 0 : value);
  });

  test("non-finite rates", () => {
    expect([NaN, Infinity].map(formatRate)).toEqual(["NaN", "∞"]);
    expect([NaN, -Infinity].map(formatRateField)).toEqual(["NaN", "-∞"]);
  });
});

test("formatPointDecimal writes a point and rounds the same way", () => {
  expect([8.5, 1.5 * 24.15, 1234.5, -0.005, -0.004].map(formatPointDecimal)).toEqual([
    "8.50",
    "36.23",
    "1234.50",
    "-0.01",
    "0.00",
  ]);
});

test("formatEuro appends a blank and the euro sign", () => {
  expect(formatEuro(1234.5)).toBe("1.234,50 €");
  expect(formatEuro(-0.5)).toBe("-0,50 €");
});

import { describe, expect, test } from "vitest";
import { formatDecimal, formatDecimalUngrouped, formatEuro } from "./format";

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

  test("non-finite values", () => {
    expect([NaN, Infinity, -Infinity].map(formatDecimal)).toEqual(["NaN", "∞", "-∞"]);
  });
});

test("formatDecimalUngrouped has no group separators", () => {
  expect([1234.5, 1234567.891, -1000, 0.005].map(formatDecimalUngrouped)).toEqual([
    "1234,50",
    "1234567,89",
    "-1000,00",
    "0,01",
  ]);
});

test("formatEuro appends a blank and the euro sign", () => {
  expect(formatEuro(1234.5)).toBe("1.234,50 €");
  expect(formatEuro(-0.5)).toBe("-0,50 €");
});

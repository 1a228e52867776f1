import { describe, expect, test } from "vitest";
import { isUnreadableDecimal, parseDecimal } from "./parseDecimal";

describe("parseDecimal", () => {
  test.each([
    ["7,5", 7.5],
    ["7.5", 7.5],
    ["1.234,5", 1234.5],
    ["1,234.5", 1234.5],
    ["1 234,5", 1234.5],
    ["1\u202f234,5", 1234.5],
    ["1,2,3", 0],
    ["1.2.3", 0],
    ["-2", -2],
    ["+3", 3],
    ["abc", 0],
    ["7,5h", 0],
    ["0x1f", 31],
    ["0o17", 15],
    ["0b101", 5],
    ["-0x1f", 0],
    [".5", 0.5],
    ["5.", 5],
    [".", 0],
    ["1,5e2", 150],
    ["e5", 0],
    ["1e400", 0],
    ["Infinity", 0],
    ["  8\t", 8],
    ["", 0],
    ["   ", 0],
  ])("%j gives %d", (text, expected) => {
    expect(parseDecimal(text)).toBe(expected);
  });

  test.each([undefined, null])("%s gives 0", (value) => {
    expect(parseDecimal(value)).toBe(0);
  });
});

describe("isUnreadableDecimal", () => {
  test.each([
    ["7:30", true],
    ["7,5h", true],
    ["acht", true],
    ["1,2,3", true],
    ["1e400", true],
    [".", true],
    ["7,5", false],
    ["1.234,5", false],
    ["-2", false],
    ["0x1f", false],
    ["", false],
    ["   ", false],
  ])("%j: %s", (text, unreadable) => {
    expect(isUnreadableDecimal(text)).toBe(unreadable);
  });
});

import { describe, expect, test } from "vitest";
import {
  clientId,
  mergePendingRates,
  parseRate,
  rateChanged,
  rateFieldText,
  ratePromptText,
  sortByName,
  toPageEmployees,
  toPageGrades,
  type PageEmployee,
} from "./masterData";

describe("parseRate", () => {
  test.each([
    ["", 0],
    ["12,5", 12.5],
    ["12.5", 12.5],
    [" 13 ", 13],
    ["\u00a012,50\t", 12.5],
    [",5", 0.5],
    ["5,", 5],
    ["+3", 3],
    ["-1", -1],
    ["-0,5", -0.5],
    ["1e2", 100],
    ["1,5e1", 15],
    // The unit beside the field and German grouping.
    ["26,50 €", 26.5],
    ["24,50€", 24.5],
    ["26,50 €/h", 26.5],
    ["26,50€ / h", 26.5],
    ["1.234,50", 1234.5],
    ["1.234.567,5 €", 1234567.5],
    ["1.234", 1.234],
    // Not a number: refused.
    ["abc", null],
    ["12abc", null],
    ["12 5", null],
    ["1,5,5", null],
    ["12.34,5", null],
    ["€", null],
    ["€ 12", null],
    ["12 EUR", null],
    ["0x10", null],
    ["Infinity", null],
    ["1e400", null],
    ["-", null],
  ])("%j reads as %s", (text, value) => {
    expect(parseRate(text)).toBe(value);
  });

  test("every field text the page writes reads back as the same number", () => {
    for (const rate of [0, 0.01, 12.5, 13, 1234.5, 99999.99, 33.335, 12.345, 0.0001, 33.33335, 1.5e-7]) {
      expect(parseRate(rateFieldText(rate))).toBe(rate);
      expect(rateChanged(rateFieldText(rate), rate)).toBe(false);
    }
  });
});

test("field text, change test and prompt text of a rate", () => {
  expect(rateFieldText(1234.5)).toBe("1234,50");
  expect(rateChanged("12,5", 12.5)).toBe(false);
  expect(rateChanged("12,500001", 12.5)).toBe(false);
  expect(rateChanged("12,51", 12.5)).toBe(true);
  expect(rateChanged("abc", 12.5)).toBe(true);
  expect(rateChanged("abc", 0)).toBe(true);
  expect(rateChanged("12,50 €", 12.5)).toBe(false);
  expect(rateChanged("", 0)).toBe(false);
  expect([20, 12.5, 0].map(ratePromptText)).toEqual(["20", "12,5", "0"]);
});

test("replies become page records", () => {
  const employees = toPageEmployees([
    { id: "1", name: "A", grade_id: null, is_archived: false, overtime_rate_eur_h: 12.5 },
    { id: "2", name: "B", grade_id: "", is_archived: true, overtime_rate_eur_h: null },
    { id: "3", name: "C", grade_id: "7", is_archived: false },
  ]);
  expect(employees.map((e) => [e.grade_id, e.is_archived, e.overtime_rate_eur_h])).toEqual([
    [null, false, 12.5],
    [null, true, 0],
    ["7", false, 0],
  ]);
  expect(toPageEmployees(null)).toEqual([]);
  expect(
    toPageGrades([
      { id: "1", name: "Zimmerer", rate_eur_h: 20, rate_overtime_eur_h: 5 },
      { id: "2", name: "Ärzte" },
    ]),
  ).toEqual([
    { id: "2", name: "Ärzte", rate: 0 },
    { id: "1", name: "Zimmerer", rate: 20 },
  ]);
});

test("names are ordered under German collation", () => {
  const names = ["Zoll", "Ärztehaus", "Ölmühle", "Zauntor", "anna", "3M"].map((name) => ({ name }));
  expect(sortByName(names).map((n) => n.name)).toEqual(["3M", "anna", "Ärztehaus", "Ölmühle", "Zauntor", "Zoll"]);
});

test("client ids: prefix, time in milliseconds, a number below 1000", () => {
  const before = Date.now();
  const id = clientId("e");
  const match = /^e(\d{13})(\d{1,3})$/.exec(id);
  expect(match).not.toBeNull();
  expect(Number(match![1])).toBeGreaterThanOrEqual(before);
  expect(match![2]).toMatch(/^(0|[1-9]\d*)$/);
});

test("pending rates after a load: new ones filled, typed ones kept, gone ones dropped", () => {
  const employee = (id: string, rate: number): PageEmployee => ({
    id,
    name: id,
    grade_id: null,
    is_archived: false,
    overtime_rate_eur_h: rate,
  });
  const pending = new Map([
    ["1", "14"],
    ["gone", "9"],
  ]);
  const merged = mergePendingRates(pending, [employee("1", 12.5), employee("2", 1234.5)]);
  expect([...merged]).toEqual([
    ["1", "14"],
    ["2", "1234,50"],
  ]);
});

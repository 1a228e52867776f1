import { describe, expect, test } from "vitest";
import { reportCsv, reportCsvField } from "./reportCsv";

describe("reportCsvField", () => {
  test.each([
    ["Anna Müller", "Anna Müller"],
    ['Bau "Nord"', 'Bau "Nord"'], // a double quote inside a name stays as it is
    ["Bau; Nord", '"Bau; Nord"'],
    ['Zaun "A;B"', '"Zaun ""A;B"""'],
    ["Zeile\nzwei", '"Zeile\nzwei"'],
    ["Zeile\rzwei", '"Zeile\rzwei"'],
    ['"Chef" Meier', '"""Chef"" Meier"'],
    ["#12", "#12"],
  ])("%j is written as %j", (name, field) => {
    expect(reportCsvField(name)).toBe(field);
  });
});

test("report.csv: byte-order mark, header, a line per group and the Gesamt line, LF, no final break", () => {
  const text = reportCsv(
    [
      { emp: "Anna", prj: "Dach", total: 1234.5, normal: 1200, overtime: 34.5, cost: 24690 },
      { emp: 'Ben "B"', prj: "Bau; Nord", total: 2, normal: 2, overtime: 0, cost: 40.125 },
    ],
    { total: 1236.5, normal: 1202, overtime: 34.5, cost: 24730.125 },
  );
  expect(text).toBe(
    "\uFEFFMitarbeiter;Projekt;Gesamtstunden;Normalstunden;Überstunden;Kosten (€)\n" +
      "Anna;Dach;1.234,50;1.200,00;34,50;24.690,00\n" +
      'Ben "B";"Bau; Nord";2,00;2,00;0,00;40,13\n' +
      "Gesamt;;1.236,50;1.202,00;34,50;24.730,13",
  );
});

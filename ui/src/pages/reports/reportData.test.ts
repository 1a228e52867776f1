import { describe, expect, test } from "vitest";
import { buildReportView, type ReportInput } from "./reportData";
import type { EntryRow, MealRow } from "../../lib/commands";

function entry(
  employee_id: string,
  project_id: string,
  work_date: string,
  hours: number,
  overtime = 0,
  cost_eur = 0,
): EntryRow {
  return { employee_id, project_id, work_date, hours, overtime, hours_decimal: hours, cost_eur };
}

function meal(employee_id: string, work_date: string, food_id: string | null): MealRow {
  return { employee_id, work_date, food_id };
}

function view(partial: Partial<ReportInput>) {
  return buildReportView({
    employees: [
      { id: "1", name: "Zoe" },
      { id: "2", name: "Ärger" },
      { id: "3", name: "Anna" },
      { id: "4", name: "Anna" },
    ],
    projects: [
      { id: "10", name: "Dach" },
      { id: "11", name: "bau" },
    ],
    foods: [
      { id: "f1", name: "Pizza" },
      { id: "f2", name: "Döner" },
    ],
    entries: [],
    meals: [],
    projectCosts: [],
    employeeFilter: "",
    projectFilter: "",
    ...partial,
  });
}

describe("groups", () => {
  test("sum hours, normal time, overtime and cost; normal time never goes below zero", () => {
    const { groups, totals } = view({
      entries: [entry("1", "10", "2025-03-03", 8, 2, 160), entry("1", "10", "2025-03-04", 1, 3, 20)],
    });
    expect(groups).toEqual([{ emp: "Zoe", prj: "Dach", total: 9, normal: 6, overtime: 5, cost: 180 }]);
    expect(totals).toEqual({ total: 9, normal: 6, overtime: 5, cost: 180 });
  });

  test("are keyed by the pair of names and ordered by employee, then project, under German collation", () => {
    const { groups } = view({
      entries: [
        entry("1", "10", "2025-03-03", 1),
        entry("3", "10", "2025-03-03", 2),
        entry("4", "10", "2025-03-03", 3), // a second Anna: same group as the first
        entry("2", "11", "2025-03-03", 4),
        entry("2", "10", "2025-03-03", 5),
        entry("9", "77", "2025-03-03", 6), // archived or deleted: shown by id
      ],
    });
    expect(groups.map((g) => [g.emp, g.prj, g.total])).toEqual([
      ["#9", "#77", 6],
      ["Anna", "Dach", 5],
      ["Ärger", "bau", 4],
      ["Ärger", "Dach", 5],
      ["Zoe", "Dach", 1],
    ]);
  });

  test("follow both filters, and hours per name follow the same entries", () => {
    const entries = [
      entry("1", "10", "2025-03-03", 1),
      entry("1", "11", "2025-03-03", 2),
      entry("2", "10", "2025-03-03", 4),
    ];
    const filtered = view({ entries, employeeFilter: "1", projectFilter: "10" });
    expect(filtered.groups.map((g) => [g.emp, g.prj])).toEqual([["Zoe", "Dach"]]);

    const all = view({ entries });
    expect(all.hoursPerProject).toEqual([
      { name: "bau", amount: 2 },
      { name: "Dach", amount: 5 },
    ]);
    expect(all.hoursPerEmployee).toEqual([
      { name: "Ärger", amount: 4 },
      { name: "Zoe", amount: 3 },
    ]);
  });
});

describe("meals", () => {
  const entries = [
    entry("1", "10", "2025-03-03", 8),
    entry("1", "11", "2025-03-04", 8),
    entry("2", "10", "2025-03-04", 8),
  ];
  const meals = [
    meal("1", "2025-03-03", "f1"), // Zoe worked on Dach that day
    meal("1", "2025-03-04", "f1"), // Zoe worked on bau only
    meal("1", "2025-03-05", "f2"), // no entry at all that day
    meal("2", "2025-03-04", "f2"),
    meal("2", "2025-03-03", "f1"), // Ärger did not work on the 3rd
  ];

  test.each([
    {
      filters: {},
      perFood: [
        ["Döner", 2],
        ["Pizza", 3],
      ],
      perEmployee: [
        ["Ärger", 2],
        ["Zoe", 3],
      ],
    },
    {
      filters: { employeeFilter: "1" },
      perFood: [
        ["Döner", 1],
        ["Pizza", 2],
      ],
      perEmployee: [["Zoe", 3]],
    },
    {
      filters: { projectFilter: "10" },
      perFood: [
        ["Döner", 1],
        ["Pizza", 1],
      ],
      perEmployee: [
        ["Ärger", 1],
        ["Zoe", 1],
      ],
    },
    { filters: { employeeFilter: "1", projectFilter: "11" }, perFood: [["Pizza", 1]], perEmployee: [["Zoe", 1]] },
  ])(
    "with filters $filters count only meals of days worked on the filtered project",
    ({ filters, perFood, perEmployee }) => {
      const result = view({ entries, meals, ...filters });
      expect(result.mealsPerFood.map((m) => [m.name, m.amount])).toEqual(perFood);
      expect(result.mealsPerEmployee.map((m) => [m.name, m.amount])).toEqual(perEmployee);
    },
  );

  test("without a meal option, or with a blank one, are not counted; an unknown option shows by id", () => {
    const result = view({
      meals: [
        meal("1", "2025-03-03", null),
        meal("1", "2025-03-03", ""),
        meal("1", "2025-03-03", " \t\u00A0\u3000"),
        meal("1", "2025-03-03", "f9"),
        meal("7", "2025-03-03", "f1"),
      ],
    });
    expect(result.mealsPerFood).toEqual([
      { name: "#f9", amount: 1 },
      { name: "Pizza", amount: 1 },
    ]);
    expect(result.mealsPerEmployee).toEqual([
      { name: "#7", amount: 1 },
      { name: "Zoe", amount: 1 },
    ]);
  });
});

describe("project costs", () => {
  const projectCosts = [
    { project_id: "11", project_name: "bau", hours_total: 10, cost_total: 300 },
    { project_id: "12", project_name: "Alt (archiviert)", hours_total: 2, cost_total: 50 },
  ];

  test("keep the order received; only the project filter narrows them", () => {
    const all = view({ projectCosts, employeeFilter: "1" });
    expect(all.projectCosts.map((row) => row.project_name)).toEqual(["bau", "Alt (archiviert)"]);
    expect(all.projectCostTotals).toEqual({ cost: 350, hours: 12 });

    const one = view({ projectCosts, projectFilter: "12" });
    expect(one.projectCosts.map((row) => row.project_name)).toEqual(["Alt (archiviert)"]);
    expect(one.projectCostTotals).toEqual({ cost: 50, hours: 2 });
  });
});

describe("a large report", () => {
  // The plain way to compute the groups and sums: one string key per entry, sorted with the
  // collator. The page's single pass must give exactly these figures, in this order.
  function plainGroups(input: ReportInput) {
    const collator = new Intl.Collator("de");
    const names = (records: { id: string; name: string }[]) => new Map(records.map((r) => [r.id, r.name]));
    const employees = names([...input.employees]);
    const projects = names([...input.projects]);
    const groups = new Map<
      string,
      { emp: string; prj: string; total: number; normal: number; overtime: number; cost: number }
    >();
    const perEmployee = new Map<string, number>();
    for (const e of input.entries) {
      if (input.employeeFilter && e.employee_id !== input.employeeFilter) continue;
      if (input.projectFilter && e.project_id !== input.projectFilter) continue;
      const emp = employees.get(e.employee_id) ?? `#${e.employee_id}`;
      const prj = projects.get(e.project_id) ?? `#${e.project_id}`;
      const key = JSON.stringify([emp, prj]);
      const g = groups.get(key) ?? { emp, prj, total: 0, normal: 0, overtime: 0, cost: 0 };
      groups.set(key, g);
      g.total += e.hours;
      g.normal += Math.max(0, e.hours - e.overtime);
      g.overtime += e.overtime;
      g.cost += e.cost_eur;
      perEmployee.set(emp, (perEmployee.get(emp) ?? 0) + e.hours);
    }
    const sorted = [...groups.values()].sort(
      (a, b) => collator.compare(a.emp, b.emp) || collator.compare(a.prj, b.prj),
    );
    const hoursPerEmployee = [...perEmployee]
      .map(([name, amount]) => ({ name, amount }))
      .sort((a, b) => collator.compare(a.name, b.name));
    return { groups: sorted, hoursPerEmployee };
  }

  test("gives the figures and the order of the plain computation, under every filter", () => {
    // Names that collation orders apart from their code points, shared names, unknown ids and
    // decimals whose sums depend on the order of adding.
    const employeeNames = ["Zoe", "Ärger", "Anna", "anna", "Özlem", "Oz", "Anna"];
    const projectNames = ["Dach", "bau", "Bau", "Äußeres", "dach"];
    let seed = 7;
    const next = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const entries: EntryRow[] = [];
    for (let i = 0; i < 5000; i++) {
      const hours = next(1000) / 100 + 0.1;
      entries.push(
        entry(
          String(1 + next(9)),
          String(10 + next(7)),
          `2025-01-${String(1 + next(28)).padStart(2, "0")}`,
          hours,
          next(4) === 0 ? hours + 1 : next(300) / 100,
          hours * 23.17,
        ),
      );
    }
    const base = {
      employees: employeeNames.map((name, i) => ({ id: String(i + 1), name })),
      projects: projectNames.map((name, i) => ({ id: String(i + 10), name })),
      foods: [],
      entries,
      meals: [],
      projectCosts: [],
    };
    for (const [employeeFilter, projectFilter] of [
      ["", ""],
      ["3", ""],
      ["", "11"],
      ["8", "16"],
      ["99", ""],
    ]) {
      const input: ReportInput = { ...base, employeeFilter, projectFilter };
      const shown = buildReportView(input);
      const plain = plainGroups(input);
      expect(shown.groups).toEqual(plain.groups);
      expect(shown.hoursPerEmployee).toEqual(plain.hoursPerEmployee);
    }
  });
});

import { StrictMode } from "react";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { ReportsPage } from "./ReportsPage";
import { deferred, installFakeBridge, recordWrites } from "../../test/fakeBridge";
import { setUpPageTests } from "../../test/pageTest";
import type { EntryRow, MealRow, ProjectCostRow } from "../../lib/commands";

const EMPLOYEES = [
  { id: "1", name: "Zoe", grade_id: null, is_archived: false, overtime_rate_eur_h: 0 },
  { id: "2", name: "Anna", grade_id: null, is_archived: false, overtime_rate_eur_h: 0 },
];
const PROJECTS = [
  { id: "10", name: "Dach", is_archived: false },
  { id: "11", name: "Bau; Nord", is_archived: false },
];
const FOODS = [{ id: "5", name: "Pizza" }];

function entry(
  employee_id: string,
  project_id: string,
  work_date: string,
  hours: number,
  overtime: number,
  cost_eur: number,
): EntryRow {
  return { employee_id, project_id, work_date, hours, overtime, hours_decimal: hours, cost_eur };
}

const ENTRIES: EntryRow[] = [
  entry("1", "10", "2024-02-05", 8, 2, 160),
  entry("2", "11", "2024-02-05", 1234.5, 0, 24690),
  entry("2", "12", "2024-02-06", 2, 0, 50), // project 12 is archived: not in the active list
];
const MEALS: MealRow[] = [
  { employee_id: "1", work_date: "2024-02-05", food_id: "5" },
  { employee_id: "1", work_date: "2024-02-07", food_id: "5" },
  { employee_id: "2", work_date: "2024-02-05", food_id: null },
];
const COSTS: ProjectCostRow[] = [
  { project_id: "11", project_name: "Bau; Nord", hours_total: 1234.5, cost_total: 24690 },
  { project_id: "10", project_name: "Dach", hours_total: 8, cost_total: 160 },
  { project_id: "12", project_name: "Altbau", hours_total: 2, cost_total: 50 },
];

const { alerts } = setUpPageTests({ now: new Date(2024, 1, 10, 12, 0) });

function reportBridge(overrides: Record<string, (args: unknown, options: unknown) => unknown> = {}) {
  return installFakeBridge({
    get_employees: () => EMPLOYEES,
    get_projects: () => PROJECTS,
    get_foods: () => FOODS,
    list_entries: () => ENTRIES,
    list_meals: () => MEALS,
    report_project_costs: () => COSTS,
    ...overrides,
  });
}

function tableRows(name: string) {
  return within(screen.getByRole("table", { name }))
    .getAllByRole("row")
    .map((row) =>
      within(row)
        .getAllByRole("cell")
        .map((cell) => cell.textContent),
    );
}

function cardLines(name: string) {
  return within(screen.getByRole("region", { name }))
    .queryAllByRole("listitem")
    .map((item) => item.textContent);
}

async function showLoaded(
  masterListsArrived = () => expect(screen.getByRole("option", { name: "Zoe" })).toBeInTheDocument(),
) {
  const user = userEvent.setup();
  render(
    <StrictMode>
      <ReportsPage />
    </StrictMode>,
  );
  await waitFor(masterListsArrived);
  await user.click(screen.getByRole("button", { name: "Neu laden" }));
  await screen.findByText("3 Einträge (gefiltert)");
  return user;
}

describe("loading", () => {
  test("shows the current month and loads nothing but the master lists until Neu laden", async () => {
    const fake = reportBridge();
    const user = userEvent.setup();
    render(
      <StrictMode>
        <ReportsPage />
      </StrictMode>,
    );
    await waitFor(() => expect(screen.getByRole("option", { name: "Zoe" })).toBeInTheDocument());
    expect(fake.names()).toEqual(["get_employees", "get_projects", "get_foods"]);
    expect(screen.getByLabelText("Von (inkl.)")).toHaveValue("2024-02-01");
    expect(screen.getByLabelText("Bis (inkl.)")).toHaveValue("2024-02-29");
    expect(tableRows("Gruppen")).toEqual([
      ["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"],
      ["Gesamt", "", "0,00", "0,00", "0,00", "0,00 €"],
    ]);
    expect(screen.getByText("0 Einträge (gefiltert)")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "CSV exportieren" })).toBeDisabled();

    await user.clear(screen.getByLabelText("Bis (inkl.)"));
    await user.type(screen.getByLabelText("Bis (inkl.)"), "2024-02-15");
    expect(fake.calls).toHaveLength(3); // changing a date loads nothing by itself
    await user.click(screen.getByRole("button", { name: "Neu laden" }));
    await screen.findByText("3 Einträge (gefiltert)");
    const reportCalls = fake.calls.slice(3);
    expect(reportCalls.map((c) => [c.cmd, c.args])).toEqual(
      ["list_entries", "list_meals", "report_project_costs"].map((cmd) => [
        cmd,
        { args: { from: "2024-02-01", to: "2024-02-15" } },
      ]),
    );
  });

  test("shows groups, totals, names by id for archived records and the cards", async () => {
    reportBridge();
    await showLoaded();
    expect(tableRows("Gruppen")).toEqual([
      ["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"],
      ["Anna", "#12", "2,00", "2,00", "0,00", "50,00 €"],
      ["Anna", "Bau; Nord", "1.234,50", "1.234,50", "0,00", "24.690,00 €"],
      ["Zoe", "Dach", "8,00", "6,00", "2,00", "160,00 €"],
      ["Gesamt", "", "1.244,50", "1.242,50", "2,00", "24.900,00 €"],
    ]);
    expect(cardLines("Summe Stunden pro Projekt (Gesamtstunden)")).toEqual([
      "#122,00",
      "Bau; Nord1.234,50",
      "Dach8,00",
    ]);
    expect(cardLines("Summe pro Mitarbeiter (Gesamtstunden)")).toEqual(["Anna1.236,50", "Zoe8,00"]);
    expect(cardLines("Mittagessen")).toEqual(["Pizza2"]);
    expect(cardLines("Essen pro Mitarbeiter")).toEqual(["Zoe2"]);
    // The cost card names the archived project by its name.
    const costs = screen.getByRole("region", { name: "Projektkosten" });
    expect(within(costs).getByText("Altbau")).toBeInTheDocument();
    expect(within(costs).getByText("24.900,00 €")).toBeInTheDocument();
    expect(within(costs).getByText("1.244,50")).toBeInTheDocument();
  });

  test("reads Lade… while loading; a failed load keeps the previous data and shows the message", async () => {
    const failing = deferred<unknown>();
    const fake = reportBridge();
    const user = await showLoaded();
    // The commands go out only once "Lade…" is on the page: the window draws nothing while they run.
    let buttonWhenSent: string | null = null;
    fake.handlers.list_entries = () => {
      buttonWhenSent = document.querySelector(".btn-primary")?.textContent ?? null;
      return [];
    };
    fake.handlers.list_meals = () => failing.promise;
    const sentBefore = fake.calls.length;
    await user.click(screen.getByRole("button", { name: "Neu laden" }));
    expect(screen.getByRole("button", { name: "Lade…" })).toBeDisabled();
    await waitFor(() => expect(fake.names().slice(sentBefore)).toContain("list_meals"));
    expect(buttonWhenSent).toBe("Lade…");
    await act(async () => failing.reject("database is locked"));
    expect(await screen.findByRole("button", { name: "Neu laden" })).toBeEnabled();
    expect(alerts).toEqual(["Report-Daten konnten nicht geladen werden."]);
    expect(console.error).toHaveBeenCalledWith("Report-Daten konnten nicht geladen werden:", "database is locked");
    expect(screen.getByText("3 Einträge (gefiltert)")).toBeInTheDocument();
  });

  test("without master lists the selects offer only -- alle -- and every name shows by id", async () => {
    reportBridge({
      get_projects: () => {
        throw "no such table: projects";
      },
    });
    await showLoaded(() => expect(console.error).toHaveBeenCalledWith("no such table: projects"));
    expect(
      within(screen.getByLabelText("Mitarbeiter"))
        .getAllByRole("option")
        .map((o) => o.textContent),
    ).toEqual(["-- alle --"]);
    expect(
      tableRows("Gruppen")
        .slice(1, 4)
        .map((row) => row.slice(0, 2)),
    ).toEqual([
      ["#1", "#10"],
      ["#2", "#11"],
      ["#2", "#12"],
    ]);
    expect(alerts).toEqual([]);
  });
});

test("filters recompute from the stored lists; the employee filter leaves the cost card alone", async () => {
  const fake = reportBridge();
  const user = await showLoaded();
  const commandsBefore = fake.calls.length;
  const costLines = () =>
    within(screen.getByRole("region", { name: "Projektkosten" }))
      .getAllByText(/./, { selector: ".pc-name" })
      .map((cell) => cell.textContent);

  await user.selectOptions(screen.getByLabelText("Mitarbeiter"), "Zoe");
  expect(screen.getByText("1 Einträge (gefiltert)")).toBeInTheDocument();
  expect(costLines()).toEqual(["Bau; Nord", "Dach", "Altbau", "Gesamt"]);

  await user.selectOptions(screen.getByLabelText("Mitarbeiter"), "-- alle --");
  await user.selectOptions(screen.getByLabelText("Projekt"), "Dach");
  expect(
    tableRows("Gruppen")
      .slice(1)
      .map((row) => row[0]),
  ).toEqual(["Zoe", "Gesamt"]);
  expect(costLines()).toEqual(["Dach", "Gesamt"]);
  // Zoe's meal of the 7th falls on a day without work on Dach.
  expect(cardLines("Mittagessen")).toEqual(["Pizza1"]);
  expect(fake.calls.length).toBe(commandsBefore);
});

test("the cost card's total is rounded once, on the decimal sum: three rows of 12,075 € give 36,23 €", async () => {
  // In binary the sum is 36.224999999999994, whose cents rounded before the format would be 36,22.
  const rows = ["10", "11", "12"].map((id) => ({
    project_id: id,
    project_name: `P${id}`,
    hours_total: 0.5,
    cost_total: 12.075,
  }));
  reportBridge({ report_project_costs: () => rows });
  await showLoaded();
  const costs = screen.getByRole("region", { name: "Projektkosten" });
  const lines = [...costs.querySelectorAll(".pc-row")].map((line) => line.textContent);
  expect(lines).toEqual(["P1012,08 €0,50", "P1112,08 €0,50", "P1212,08 €0,50", "Gesamt36,23 €1,50"]);
});

describe("export", () => {
  const EXPECTED_CSV =
    "\uFEFFMitarbeiter;Projekt;Gesamtstunden;Normalstunden;Überstunden;Kosten (€)\n" +
    "Anna;#12;2,00;2,00;0,00;50,00\n" +
    'Anna;"Bau; Nord";1.234,50;1.234,50;0,00;24.690,00\n' +
    "Zoe;Dach;8,00;6,00;2,00;160,00\n" +
    "Gesamt;;1.244,50;1.242,50;2,00;24.900,00";

  test("writes report.csv byte for byte to the chosen path and says so", async () => {
    const { written, write } = recordWrites();
    const fake = reportBridge({ "dialog|save": () => "/home/user/März report.csv", "fs|write_text_file": write });
    const user = await showLoaded();
    await user.click(screen.getByRole("button", { name: "CSV exportieren" }));
    await waitFor(() => expect(alerts).toEqual(["CSV exportiert:\n/home/user/März report.csv"]));

    expect(fake.calls.find((c) => c.cmd === "dialog|save")?.args).toEqual({
      options: {
        title: "CSV exportieren …",
        defaultPath: "report.csv",
        filters: [{ name: "CSV", extensions: ["csv"] }],
      },
    });
    expect(written).toHaveLength(1);
    expect(written[0].path).toBe("/home/user/März report.csv");
    expect([...written[0].bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(Buffer.from(written[0].bytes).equals(Buffer.from(EXPECTED_CSV, "utf8"))).toBe(true);
  });
});

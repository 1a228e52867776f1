import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { GroupTable } from "./ReportTables";
import type { ReportGroup } from "./reportTypes";

function groups(count: number): ReportGroup[] {
  return Array.from({ length: count }, (_, i) => ({
    emp: `Mitarbeiter ${String(i).padStart(4, "0")}`,
    prj: "Dach",
    total: i,
    normal: i,
    overtime: 0,
    cost: 0,
  }));
}

const TOTALS = { total: 1, normal: 1, overtime: 0, cost: 0 };

function shownRows() {
  return within(screen.getByRole("table", { name: "Gruppen" }))
    .getAllByRole("row")
    .map((row) => [row.getAttribute("aria-rowindex"), within(row).getAllByRole("cell")[0].textContent]);
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("group table", () => {
  test("a short report draws every row", () => {
    render(<GroupTable groups={groups(3)} totals={TOTALS} />);
    expect(shownRows()).toEqual([
      ["1", "Mitarbeiter"],
      ["2", "Mitarbeiter 0000"],
      ["3", "Mitarbeiter 0001"],
      ["4", "Mitarbeiter 0002"],
      ["5", "Gesamt"],
    ]);
    expect(screen.getByRole("table")).toHaveAttribute("aria-rowcount", "5");
  });

  test("a long report draws the rows in view, announces all of them and follows the scrolling", () => {
    render(<GroupTable groups={groups(1000)} totals={TOTALS} />);
    const table = screen.getByRole("table", { name: "Gruppen" });
    expect(table).toHaveAttribute("aria-rowcount", "1002");
    const atTop = shownRows();
    expect(atTop.length).toBeLessThan(100);
    expect(atTop[1]).toEqual(["2", "Mitarbeiter 0000"]);
    expect(atTop.at(-1)).toEqual(["1002", "Gesamt"]);

    // Scrolled down by 500 rows of the estimated height (no layout here, so nothing is measured).
    vi.spyOn(table, "getBoundingClientRect").mockReturnValue(new DOMRect(0, -500 * 37, 1000, 1000 * 37));
    fireEvent.scroll(window);
    const scrolled = shownRows();
    const groupRows = scrolled.slice(1, -1);
    expect(groupRows.length).toBeLessThan(100);
    const firstShown = Number(groupRows[0][0]) - 2;
    expect(firstShown).toBeGreaterThan(400);
    expect(firstShown).toBeLessThanOrEqual(500);
    // The drawn rows are consecutive and each one sits at its place in the whole table.
    groupRows.forEach(([index, name], i) => {
      expect(index).toBe(String(firstShown + i + 2));
      expect(name).toBe(`Mitarbeiter ${String(firstShown + i).padStart(4, "0")}`);
    });
    expect(scrolled[0]).toEqual(["1", "Mitarbeiter"]);
    expect(scrolled.at(-1)).toEqual(["1002", "Gesamt"]);
  });
});

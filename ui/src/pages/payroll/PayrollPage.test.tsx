import { StrictMode } from "react";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { PayrollPage } from "./PayrollPage";
import { deferred, installFakeBridge, recordWrites } from "../../test/fakeBridge";
import { setUpPageTests } from "../../test/pageTest";
import type { PayrollRow } from "../../lib/commands";

const ROWS: PayrollRow[] = [
  {
    employee_id: "1",
    employee_name: "Tom & Jerry <GmbH>",
    hours_total: 160,
    hours_normal_total: 158,
    overtime_hours_total: 2,
    overtime_rate_avg: 20,
    overtime_cost_total: 40,
  },
  {
    employee_id: "2",
    employee_name: 'Meier; "Hans"',
    hours_total: 1234.5,
    hours_normal_total: 1231.5,
    overtime_hours_total: 3,
    overtime_rate_avg: 25,
    overtime_cost_total: 75,
  },
];
const FEB = "01.02.2024 \u2013 29.02.2024";

const { alerts } = setUpPageTests({ now: new Date(Date.UTC(2024, 2, 15, 9, 0)) });

function payrollBridge(overrides: Record<string, (args: unknown, options: unknown) => unknown> = {}) {
  return installFakeBridge({ report_payroll_overtime: () => ROWS, ...overrides });
}

function tableRows() {
  return within(screen.getByRole("table", { name: "Lohnkosten" }))
    .getAllByRole("row")
    .map((row) =>
      within(row)
        .getAllByRole("cell")
        .map((cell) => cell.textContent),
    );
}

async function showLoaded() {
  const user = userEvent.setup();
  render(
    <StrictMode>
      <PayrollPage />
    </StrictMode>,
  );
  await screen.findByText("2 Mitarbeiter");
  return user;
}

describe("loading", () => {
  test("loads the previous month on show and totals with the weighted overtime rate", async () => {
    const fake = payrollBridge();
    await showLoaded();
    expect(fake.calls.map((c) => [c.cmd, c.args])).toEqual([
      ["report_payroll_overtime", { args: { from: "2024-02-01", to: "2024-02-29" } }],
    ]);
    expect(screen.getByLabelText("Von")).toHaveValue("2024-02-01");
    expect(screen.getByLabelText("Bis")).toHaveValue("2024-02-29");
    expect(tableRows()).toEqual([
      ["Mitarbeiter", "Zeitraum", "Gesamt", "Normal", "Überst.", "Ø Überst.-Satz", "Überst.-Betrag"],
      ["Tom & Jerry <GmbH>", FEB, "160,00", "158,00", "2,00", "20,00 €/h", "40,00 €"],
      ['Meier; "Hans"', FEB, "1.234,50", "1.231,50", "3,00", "25,00 €/h", "75,00 €"],
      ["Gesamt", FEB, "1.394,50", "1.389,50", "5,00", "23,00 €/h", "115,00 €"],
    ]);
  });

  test("the period follows the date fields at once; Neu laden sends them", async () => {
    const fake = payrollBridge();
    const user = await showLoaded();
    await user.clear(screen.getByLabelText("Von"));
    expect(tableRows()[1][1]).toBe(" \u2013 29.02.2024");
    await user.type(screen.getByLabelText("Von"), "2024-01-15");
    expect(tableRows()[3][1]).toBe("15.01.2024 \u2013 29.02.2024");
    expect(fake.calls).toHaveLength(1);

    await user.click(screen.getByRole("button", { name: "Neu laden" }));
    await waitFor(() => expect(fake.calls).toHaveLength(2));
    expect(fake.calls[1].args).toEqual({ args: { from: "2024-01-15", to: "2024-02-29" } });
  });

  test("reads Lade… while loading; a failed load keeps the rows and shows the message", async () => {
    const fake = payrollBridge();
    const user = await showLoaded();
    const failing = deferred<unknown>();
    // The command goes out only once "Lade…" is on the page: the window draws nothing while it runs.
    let buttonWhenSent: string | null = null;
    fake.handlers.report_payroll_overtime = () => {
      buttonWhenSent = document.querySelector(".btn-primary")?.textContent ?? null;
      return failing.promise;
    };
    const sentBefore = fake.calls.length;
    await user.click(screen.getByRole("button", { name: "Neu laden" }));
    expect(screen.getByRole("button", { name: "Lade…" })).toBeDisabled();
    await waitFor(() => expect(fake.calls.length).toBe(sentBefore + 1));
    expect(buttonWhenSent).toBe("Lade…");
    await act(async () => failing.reject("database is locked"));
    expect(await screen.findByRole("button", { name: "Neu laden" })).toBeEnabled();
    expect(alerts).toEqual(["Daten konnten nicht geladen werden."]);
    expect(console.error).toHaveBeenCalledWith("database is locked");
    expect(screen.getByText("2 Mitarbeiter")).toBeInTheDocument();
  });

  test("without rows export and print are disabled and the total line reads 0,00", async () => {
    payrollBridge({ report_payroll_overtime: () => [] });
    render(
      <StrictMode>
        <PayrollPage />
      </StrictMode>,
    );
    await waitFor(() => expect(screen.getByRole("button", { name: "Neu laden" })).toBeEnabled());
    expect(screen.getByText("0 Mitarbeiter")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "CSV exportieren" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Drucken" })).toBeDisabled();
    expect(tableRows()[1]).toEqual(["Gesamt", FEB, "0,00", "0,00", "0,00", "0,00 €/h", "0,00 €"]);
  });
});

describe("export", () => {
  const EXPECTED_CSV =
    "\uFEFFMitarbeiter;Zeitraum;Gesamtstunden (h);Normalstunden (h);Überstunden (h);Ø Überstunden-Satz (€/h);Überstundenbetrag (€)\n" +
    `Tom & Jerry <GmbH>;${FEB};160,00;158,00;2,00;20,00;40,00\n` +
    `"Meier; ""Hans""";${FEB};1.234,50;1.231,50;3,00;25,00;75,00\n` +
    `Gesamt;${FEB};1.394,50;1.389,50;5,00;23,00;115,00`;

  test("writes lohnkosten.csv byte for byte to the chosen path and says so", async () => {
    const { written, write } = recordWrites();
    const fake = payrollBridge({ "dialog|save": () => "C:\\Lohn\\Februar 2024.csv", "fs|write_text_file": write });
    const user = await showLoaded();
    await user.click(screen.getByRole("button", { name: "CSV exportieren" }));
    await waitFor(() => expect(alerts).toEqual(["CSV exportiert:\nC:\\Lohn\\Februar 2024.csv"]));
    expect(fake.calls.find((c) => c.cmd === "dialog|save")?.args).toEqual({
      options: {
        title: "Lohnkosten CSV exportieren …",
        defaultPath: "lohnkosten.csv",
        filters: [{ name: "CSV", extensions: ["csv"] }],
      },
    });
    expect(written.map((w) => w.path)).toEqual(["C:\\Lohn\\Februar 2024.csv"]);
    expect(Buffer.from(written[0].bytes).equals(Buffer.from(EXPECTED_CSV, "utf8"))).toBe(true);
  });
});

describe("print", () => {
  // jsdom has no blob addresses; the test plays them and reads the document back from the blob.
  let blobs: Blob[];
  afterEach(() => {
    Reflect.deleteProperty(URL, "createObjectURL");
    Reflect.deleteProperty(URL, "revokeObjectURL");
  });
  beforeEach(() => {
    blobs = [];
    Object.assign(URL, {
      createObjectURL: vi.fn((blob: Blob) => {
        blobs.push(blob);
        return `blob:hourloom/${blobs.length}`;
      }),
      revokeObjectURL: vi.fn(),
    });
  });

  test("opens the escaped print document in a new window", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue({} as Window);
    payrollBridge();
    const user = await showLoaded();
    await user.click(screen.getByRole("button", { name: "Drucken" }));
    expect(open).toHaveBeenCalledWith("blob:hourloom/1", "_blank");
    expect(blobs[0].type).toBe("text/html");
    const html = await blobs[0].text();
    expect(html).toContain("<td>Tom &amp; Jerry &lt;GmbH&gt;</td>");
    expect(html).toContain(`<td>Meier; &quot;Hans&quot;</td><td>${FEB}</td>`);
    expect(html).toContain("<tfoot><tr><td>Gesamt</td>");
    expect(html).toContain("<td>5,00</td><td>23,00</td><td>115,00</td>");
    expect(alerts).toEqual([]);
  });

  test("a refused window gives the blocked-popup message", async () => {
    vi.spyOn(window, "open").mockReturnValue(null);
    payrollBridge();
    const user = await showLoaded();
    await user.click(screen.getByRole("button", { name: "Drucken" }));
    expect(alerts).toEqual(["Popup wurde blockiert. Bitte Popups erlauben oder direkt Strg/Cmd+P benutzen."]);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:hourloom/1");
  });
});

import { useEffect, useId, useRef, useState, type CSSProperties, type ReactNode } from "react";
import { invokeCommand } from "../../lib/bridge";
import { exportCsvFile } from "../../lib/csvExport";
import { formatDecimal, formatEuro } from "../../lib/format";
import { alert } from "../../lib/notices";
import { list } from "../../lib/replyValues";
import { payrollCsv } from "./payrollCsv";
import { employeeName, payrollTotals, rowNumbers, type PayrollRow } from "./payrollData";
import { previousMonthRange, periodText } from "./period";
import { openPrintWindow, printDocument } from "./printDocument";

const LOAD_FAILED = "Daten konnten nicht geladen werden.";
const POPUP_BLOCKED = "Popup wurde blockiert. Bitte Popups erlauben oder direkt Strg/Cmd+P benutzen.";

// The columns' minimums add up to the table's minimum width, which fits the card of the default
// 1200 px window; narrower windows scroll the card sideways.
const TABLE_MIN_WIDTH = 200 + 250 + 3 * 100 + 2 * 160;
const rowGrid: CSSProperties = {
  display: "grid",
  gridTemplateColumns: "minmax(200px, 1.6fr) minmax(250px, 1.4fr) 100px 100px 100px 160px 160px",
};
const cellBase: CSSProperties = {
  padding: "8px 10px",
  whiteSpace: "nowrap",
  overflow: "hidden",
  textOverflow: "ellipsis",
};

function PayrollTableRow({ cells, style }: { cells: ReactNode[]; style: CSSProperties }) {
  return (
    <div role="row" style={{ ...rowGrid, ...style }}>
      {cells.map((cell, index) => (
        <div role="cell" key={index} style={{ ...cellBase, textAlign: index < 2 ? "left" : "right" }}>
          {cell}
        </div>
      ))}
    </div>
  );
}

export function PayrollPage() {
  const [initialRange] = useState(() => previousMonthRange());
  const [from, setFrom] = useState(initialRange.from);
  const [to, setTo] = useState(initialRange.to);
  const [rows, setRows] = useState<PayrollRow[]>([]);
  const [loading, setLoading] = useState(false);
  const ids = useId();

  const totals = payrollTotals(rows);
  const period = periodText(from, to);

  async function load(range: { from: string; to: string }) {
    setLoading(true);
    try {
      setRows(list(await invokeCommand("report_payroll_overtime", { args: range })));
    } catch (error) {
      console.error(error);
      alert(LOAD_FAILED);
    } finally {
      setLoading(false);
    }
  }

  // Strict mode runs effects twice in development; the first load is sent once.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void load(initialRange);
  }, [initialRange]);

  function exportCsv() {
    void exportCsvFile("Lohnkosten CSV exportieren …", "lohnkosten.csv", payrollCsv(rows, totals, period));
  }


  function print() {
    if (!openPrintWindow(printDocument(rows, totals, period))) alert(POPUP_BLOCKED);
  }

  const noRows = rows.length === 0;
  return (
    <section className="content content-wide">
      <h1>Lohnkosten</h1>

      <div className="card">
        <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: 12 }}>
          <div className="field">
            <label htmlFor={`${ids}-from`}>Von</label>
            <input id={`${ids}-from`} type="date" value={from} onChange={(event) => setFrom(event.target.value)} />
          </div>
          <div className="field">
            <label htmlFor={`${ids}-to`}>Bis</label>
            <input id={`${ids}-to`} type="date" value={to} onChange={(event) => setTo(event.target.value)} />
          </div>
        </div>
        <div style={{ display: "flex", gap: 8, alignItems: "center" }}>
          <button type="button" className="btn-primary" disabled={loading} onClick={() => void load({ from, to })}>
            {loading ? "Lade…" : "Neu laden"}
          </button>
          <button type="button" disabled={noRows} onClick={() => void exportCsv()}>
            CSV exportieren
          </button>
          <button type="button" disabled={noRows} onClick={print}>
            Drucken
          </button>
          <span className="muted" style={{ marginLeft: "auto" }}>
            {rows.length} Mitarbeiter
          </span>
        </div>
      </div>

      <div className="card" style={{ padding: 0, marginTop: 16, overflowX: "auto" }}>
        <div role="table" aria-label="Lohnkosten" style={{ minWidth: TABLE_MIN_WIDTH, margin: "0 auto" }}>
          <PayrollTableRow
            style={{ fontWeight: 700, borderBottom: "1px solid #eee" }}
            cells={["Mitarbeiter", "Zeitraum", "Gesamt", "Normal", "Überst.", "Ø Überst.-Satz", "Überst.-Betrag"]}
          />
          {rows.map((row, index) => {
            const [hours, normalHours, overtimeHours, rate, cost] = rowNumbers(row);
            return (
              <PayrollTableRow
                key={`${row.employee_id}:${index}`}
                style={{ borderBottom: "1px solid #f1f1f1" }}
                cells={[
                  employeeName(row),
                  period,
                  formatDecimal(hours),
                  formatDecimal(normalHours),
                  formatDecimal(overtimeHours),
                  `${formatDecimal(rate)} €/h`,
                  <span style={{ fontWeight: 600 }}>{formatEuro(cost)}</span>,
                ]}
              />
            );
          })}
          <PayrollTableRow
            style={{ background: "rgba(255,235,130,.35)", fontWeight: 800 }}
            cells={[
              "Gesamt",
              period,
              formatDecimal(totals.hours),
              formatDecimal(totals.normalHours),
              formatDecimal(totals.overtimeHours),
              `${formatDecimal(totals.overtimeRateAvg)} €/h`,
              formatEuro(totals.overtimeCost),
            ]}
          />
        </div>
      </div>
    </section>
  );
}

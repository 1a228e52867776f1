import { useId, useState, type ReactNode } from "react";
import { reportPayrollOvertime, type DateRangeArgs, type PayrollRow } from "../../lib/commands";
import { exportCsvFile } from "../../lib/csvExport";
import { formatDecimal, formatEuro } from "../../lib/format";
import { alert } from "../../lib/notices";
import { list } from "../../lib/replyValues";
import { useOnce } from "../../lib/useOnce";
import { payrollCsv } from "./payrollCsv";
import { employeeName, payrollTotals, rowNumbers } from "./payrollData";
import { previousMonthRange, periodText } from "./period";
import { openPrintWindow, printDocument } from "./printDocument";
import * as T from "./texts";

function PayrollTableRow({ cells, className }: { cells: ReactNode[]; className: string }) {
  return (
    <div role="row" className={`pay-row ${className}`}>
      {cells.map((cell, index) => (
        <div role="cell" key={index} className={index < 2 ? "pay-cell pay-text" : "pay-cell"}>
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

  async function load(range: DateRangeArgs) {
    setLoading(true);
    try {
      setRows(list(await reportPayrollOvertime(range)));
    } catch (error) {
      console.error(error);
      alert(T.LOAD_FAILED);
    } finally {
      setLoading(false);
    }
  }

  useOnce(() => void load(initialRange));

  function exportCsv() {
    void exportCsvFile(T.EXPORT_CSV_TITLE, T.CSV_FILE_NAME, payrollCsv(rows, totals, period));
  }

  function print() {
    if (!openPrintWindow(printDocument(rows, totals, period))) alert(T.POPUP_BLOCKED);
  }

  const noRows = rows.length === 0;
  return (
    <section className="content content-wide">
      <h1>{T.HEADING}</h1>

      <div className="card">
        <div className="filter-grid two-fields">
          <div className="field">
            <label htmlFor={`${ids}-from`}>{T.FROM_LABEL}</label>
            <input id={`${ids}-from`} type="date" value={from} onChange={(event) => setFrom(event.target.value)} />
          </div>
          <div className="field">
            <label htmlFor={`${ids}-to`}>{T.TO_LABEL}</label>
            <input id={`${ids}-to`} type="date" value={to} onChange={(event) => setTo(event.target.value)} />
          </div>
        </div>
        <div className="toolbar">
          <button type="button" className="btn-primary" disabled={loading} onClick={() => void load({ from, to })}>
            {loading ? T.LOADING : T.RELOAD}
          </button>
          <button type="button" disabled={noRows} onClick={() => void exportCsv()}>
            {T.EXPORT_CSV}
          </button>
          <button type="button" disabled={noRows} onClick={print}>
            {T.PRINT}
          </button>
          <span className="muted toolbar-end">
            {rows.length}
            {T.EMPLOYEE_COUNT_SUFFIX}
          </span>
        </div>
      </div>

      <div className="card table-card pay-card">
        <div role="table" aria-label={T.TABLE_LABEL} className="pay-table">
          <PayrollTableRow className="pay-header" cells={T.HEADER_CELLS} />
          {rows.map((row, index) => {
            const [hours, normalHours, overtimeHours, rate, cost] = rowNumbers(row);
            return (
              <PayrollTableRow
                key={`${row.employee_id}:${index}`}
                className="pay-entry"
                cells={[
                  employeeName(row),
                  period,
                  formatDecimal(hours),
                  formatDecimal(normalHours),
                  formatDecimal(overtimeHours),
                  `${formatDecimal(rate)} €/h`,
                  <span className="pay-cost">{formatEuro(cost)}</span>,
                ]}
              />
            );
          })}
          <PayrollTableRow
            className="pay-total"
            cells={[
              T.TOTAL_LABEL,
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

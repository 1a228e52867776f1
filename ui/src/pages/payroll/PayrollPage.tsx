import { useState, type ReactNode } from "react";
import { reportPayrollOvertime, type PayrollRow } from "../../lib/commands";
import { exportCsvFile } from "../../lib/csvExport";
import { formatDecimal, formatEuro } from "../../lib/format";
import { alert } from "../../lib/notices";
import { list } from "../../lib/replyValues";
import { useOnce } from "../../lib/useOnce";
import { DateRangeFields, RangeToolbar } from "../../lib/RangeControls";
import { useRangeLoad } from "../../lib/useRangeLoad";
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
  const [rows, setRows] = useState<PayrollRow[]>([]);
  const range = useRangeLoad({
    initialRange: previousMonthRange,
    load: async (range) => setRows(list(await reportPayrollOvertime(range))),
    failedNotice: T.LOAD_FAILED,
  });

  const totals = payrollTotals(rows);
  const period = periodText(range.from, range.to);

  useOnce(() => void range.reload());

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
          <DateRangeFields texts={T} range={range} />
        </div>
        <RangeToolbar
          texts={T}
          range={range}
          noRows={noRows}
          onExport={exportCsv}
          count={rows.length}
          countSuffix={T.EMPLOYEE_COUNT_SUFFIX}
        >
          <button type="button" disabled={noRows} onClick={print}>
            {T.PRINT}
          </button>
        </RangeToolbar>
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

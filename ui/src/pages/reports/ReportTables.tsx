// The read-only parts of the reports page: group table, sums per name and the project costs.
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { formatDecimal, formatEuro } from "../../lib/format";
import { amount } from "../../lib/replyValues";
import type { ProjectCostRow } from "../../lib/commands";
import type { GroupTotals, NamedAmount, ReportGroup } from "./reportTypes";
import { useRowWindow } from "./useRowWindow";

type SixCells = [ReactNode, ReactNode, ReactNode, ReactNode, ReactNode, ReactNode];
// The class of each column's cells, in column order.
const CELL_CLASSES = ["rep-name", "rep-name", "rep-hours", "rep-hours", "rep-hours", "rep-money"] as const;

function GroupRow(props: { className: string; rowIndex: number; cells: SixCells }) {
  return (
    <div className={props.className} role="row" aria-rowindex={props.rowIndex}>
      {props.cells.map((cell, index) => (
        <div role="cell" key={index} className={CELL_CLASSES[index]}>
          {cell}
        </div>
      ))}
    </div>
  );
}

function sums(values: GroupTotals) {
  return [
    formatDecimal(values.total),
    formatDecimal(values.normal),
    formatDecimal(values.overtime),
    formatEuro(values.cost),
  ] as const;
}

// From this many groups on only the rows in view are drawn; fewer are drawn whole.
const WINDOWED_FROM = 200;
// Until the rows are measured: one line of text with its padding and line.
const ESTIMATED_ROW_PX = 37;

interface RowMetrics {
  header: number;
  row: number;
}

/** Header and group row heights as drawn; rows never wrap, so every group row is equally tall. */
function measuredRows(table: HTMLElement | null, current: RowMetrics): RowMetrics {
  const header = table?.querySelector(".rep-header")?.getBoundingClientRect().height ?? 0;
  const row = table?.querySelector(".rep-group")?.getBoundingClientRect().height ?? 0;
  if (header <= 0 || row <= 0 || (header === current.header && row === current.row)) return current;
  return { header, row };
}

function Spacer({ height }: { height: number }) {
  return height > 0 ? <div aria-hidden="true" style={{ height }} /> : null;
}

/**
 * The groups with their totals. A long report draws only the rows near the viewport between two
 * spacers; the table still announces every row (row count and each row's index), so assistive
 * technology reads it as the whole table.
 */
export function GroupTable({ groups, totals }: { groups: readonly ReportGroup[]; totals: GroupTotals }) {
  const table = useRef<HTMLDivElement>(null);
  const [metrics, setMetrics] = useState<RowMetrics>({ header: ESTIMATED_ROW_PX, row: ESTIMATED_ROW_PX });
  const windowed = groups.length >= WINDOWED_FROM;
  const range = useRowWindow(table, windowed ? groups.length : 0, metrics.row, metrics.header);
  const first = windowed ? range.first : 0;
  const end = windowed ? range.end : groups.length;

  useLayoutEffect(() => {
    if (windowed) setMetrics((current) => measuredRows(table.current, current));
  }, [windowed, groups]);

  return (
    <div className="card table-card">
      <div className="report-table-wrap">
        <div ref={table} role="table" aria-label="Gruppen" aria-rowcount={groups.length + 2} className="rep-table">
          <GroupRow
            className="rep-row rep-header"
            rowIndex={1}
            cells={["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"]}
          />
          <Spacer height={first * metrics.row} />
          {groups.slice(first, end).map((group, i) => (
            <GroupRow
              key={JSON.stringify([group.emp, group.prj])}
              className="rep-row rep-group"
              rowIndex={first + i + 2}
              cells={[group.emp, group.prj, ...sums(group)]}
            />
          ))}
          <Spacer height={(groups.length - end) * metrics.row} />
          <GroupRow
            className="rep-row rep-total"
            rowIndex={groups.length + 2}
            cells={["Gesamt", "", ...sums(totals)]}
          />
        </div>
      </div>
    </div>
  );
}

/** A card listing names at the left and their amount (hours or a meal count) at the right. */
interface NamedAmountCardProps {
  title: string;
  items: readonly NamedAmount[];
  format: (value: number) => string;
}

export function NamedAmountCard(props: NamedAmountCardProps) {
  return (
    <section className="card" aria-label={props.title}>
      <h2>{props.title}</h2>
      <ul className="amount-list">
        {props.items.map((item) => (
          <li key={item.name}>
            <span>{item.name}</span>
            <span className="right">{props.format(item.amount)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}

const COST_CLASSES = ["pc-name", "pc-money", "pc-hours"] as const;

function CostLine(props: { className: string; cells: [ReactNode, ReactNode, ReactNode] }) {
  return (
    <div className={props.className}>
      {props.cells.map((cell, index) => (
        <div key={index} className={COST_CLASSES[index]}>
          {cell}
        </div>
      ))}
    </div>
  );
}

export function ProjectCostCard(props: { rows: readonly ProjectCostRow[]; totals: { cost: number; hours: number } }) {
  return (
    <section className="card rep-costs" aria-label="Projektkosten">
      <h2>Projektkosten</h2>
      {props.rows.map((row, index) => (
        <CostLine
          className="pc-row"
          key={`${row.project_id}:${index}`}
          cells={[row.project_name, formatEuro(amount(row.cost_total)), formatDecimal(amount(row.hours_total))]}
        />
      ))}
      <CostLine
        className="pc-row pc-total"
        cells={["Gesamt", formatEuro(props.totals.cost), formatDecimal(props.totals.hours)]}
      />
    </section>
  );
}

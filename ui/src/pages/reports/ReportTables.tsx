// The read-only parts of the reports page: group table, sums per name and the project costs.
import type { ReactNode } from "react";
import { formatDecimal, formatEuro } from "../../lib/format";
import { amount } from "../../lib/replyValues";
import type { ProjectCostRow } from "../../lib/commands";
import type { GroupTotals, NamedAmount, ReportGroup } from "./reportTypes";

type SixCells = [ReactNode, ReactNode, ReactNode, ReactNode, ReactNode, ReactNode];

function GroupRow(props: { className: string; cells: SixCells }) {
  const [emp, prj, total, normal, overtime, cost] = props.cells;
  return (
    <div className={props.className} role="row">
      <div role="cell" className="rep-name">
        {emp}
      </div>
      <div role="cell" className="rep-name">
        {prj}
      </div>
      <div role="cell" className="rep-hours">
        {total}
      </div>
      <div role="cell" className="rep-hours">
        {normal}
      </div>
      <div role="cell" className="rep-hours">
        {overtime}
      </div>
      <div role="cell" className="rep-money">
        {cost}
      </div>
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

export function GroupTable({ groups, totals }: { groups: readonly ReportGroup[]; totals: GroupTotals }) {
  return (
    <div className="card table-card">
      <div className="report-table-wrap">
        <div role="table" aria-label="Gruppen" className="rep-table">
          <GroupRow
            className="rep-row rep-header"
            cells={["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"]}
          />
          {groups.map((group) => (
            <GroupRow
              key={JSON.stringify([group.emp, group.prj])}
              className="rep-row rep-group"
              cells={[group.emp, group.prj, ...sums(group)]}
            />
          ))}
          <GroupRow className="rep-row rep-total" cells={["Gesamt", "", ...sums(totals)]} />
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

export function ProjectCostCard(props: { rows: readonly ProjectCostRow[]; totals: { cost: number; hours: number } }) {
  return (
    <section className="card rep-costs" aria-label="Projektkosten">
      <h2>Projektkosten</h2>
      {props.rows.map((row, index) => (
        <div className="pc-row" key={`${row.project_id}:${index}`}>
          <div className="pc-name">{row.project_name}</div>
          <div className="pc-money">{formatEuro(amount(row.cost_total))}</div>
          <div className="pc-hours">{formatDecimal(amount(row.hours_total))}</div>
        </div>
      ))}
      <div className="pc-row pc-total">
        <div className="pc-name">Gesamt</div>
        <div className="pc-money">{formatEuro(props.totals.cost)}</div>
        <div className="pc-hours">{formatDecimal(props.totals.hours)}</div>
      </div>
    </section>
  );
}

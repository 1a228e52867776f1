// The read-only parts of the reports page: group table, sums per name and the project costs.
import type { CSSProperties, ReactNode } from "react";
import { formatDecimal, formatEuro } from "../../lib/format";
import { amount } from "../../lib/replyValues";
import type { GroupTotals, NamedAmount, ProjectCostRow, ReportGroup } from "./reportTypes";

const nameCell: CSSProperties = {
  flex: "1 1 320px",
  minWidth: 240,
  overflow: "hidden",
  textOverflow: "ellipsis",
  whiteSpace: "nowrap",
};
const hoursCell: CSSProperties = { flex: "0 0 120px", width: 120, textAlign: "right" };
const moneyCell: CSSProperties = { flex: "0 0 170px", width: 170, textAlign: "right" };
const rowStyle: CSSProperties = { padding: "8px 0" };
// The cells' minimum widths and the gaps between them: the table is never narrower, so every row's
// line and background span all cells, and it still fits the card of the default 1200 px window.
const TABLE_MIN_WIDTH = 2 * 240 + 3 * 120 + 170 + 5 * 12;

type SixCells = [ReactNode, ReactNode, ReactNode, ReactNode, ReactNode, ReactNode];

function GroupRow(props: { className: string; cells: SixCells; style?: CSSProperties }) {
  const [emp, prj, total, normal, overtime, cost] = props.cells;
  return (
    <div className={props.className} role="row" style={{ ...rowStyle, ...props.style }}>
      <div role="cell" style={nameCell}>{emp}</div>
      <div role="cell" style={nameCell}>{prj}</div>
      <div role="cell" style={hoursCell}>{total}</div>
      <div role="cell" style={hoursCell}>{normal}</div>
      <div role="cell" style={hoursCell}>{overtime}</div>
      <div role="cell" style={moneyCell}>{cost}</div>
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
    <div className="card" style={{ padding: 0, marginTop: 16 }}>
      <div className="report-table-wrap">
        <div role="table" aria-label="Gruppen" style={{ boxSizing: "content-box", minWidth: TABLE_MIN_WIDTH, padding: "0 12px" }}>
          <GroupRow
            className="rep-row rep-header"
            cells={["Mitarbeiter", "Projekt", "Gesamt", "Normal", "Überst.", "Kosten"]}
          />
          {groups.map((group) => (
            <GroupRow
              key={JSON.stringify([group.emp, group.prj])}
              className="rep-row"
              style={{ borderBottom: "1px solid #f1f1f1" }}
              cells={[group.emp, group.prj, ...sums(group)]}
            />
          ))}
          <GroupRow className="rep-row rep-total" style={{ fontWeight: 700 }} cells={["Gesamt", "", ...sums(totals)]} />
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
      <ul style={{ listStyle: "none", margin: 0, padding: 0 }}>
        {props.items.map((item) => (
          <li key={item.name} style={{ display: "flex", justifyContent: "space-between", gap: 12, padding: "4px 0" }}>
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
    <section className="card" aria-label="Projektkosten" style={{ marginTop: 16 }}>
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

export const twoCards: CSSProperties = { display: "grid", gridTemplateColumns: "1fr 1fr", gap: 16, marginTop: 16 };

import { memo } from "react";
import { dayLabel } from "./dates";
import { isUnreadableDecimal } from "./parseDecimal";
import type { NamedRecord } from "../../lib/commands";
import { formatPointDecimal } from "../../lib/format";
import type { DayKey, PageDay, PageRow } from "./timesheetModel";
import { DAY_SUM_LABEL, HEADER_CELLS, NO_PROJECT_OPTION, NUMBER_PLACEHOLDER } from "./texts";

// The number fields are named after their column headings, which the narrow layout hides.
const [, , HOURS_HEADING, OVERTIME_HEADING] = HEADER_CELLS;

function numberFieldName(heading: string, day: DayKey, index: number): string {
  return `${heading} ${day}, Zeile ${index + 1}`;
}

/** The column heading above a number field; shown only in the narrow layout. */
function NumberHint({ heading }: { heading: string }) {
  return (
    <span className="ts-numhint" aria-hidden="true">
      {heading}
    </span>
  );
}

export interface DayBlockProps {
  day: DayKey;
  date: Date;
  dayData: PageDay;
  dayTotal: number;
  projects: NamedRecord[];
  foodsWithNone: NamedRecord[];
  rowHasWorkNoProject: (row: PageRow) => boolean;
  projectNameById: (id: string) => string;
  onRowChange: (day: DayKey, index: number, change: Partial<PageRow>) => void;
  onFoodChange: (day: DayKey, foodId: string) => void;
}

const MISSING_PROJECT_MARK = { borderColor: "#e53935", outlineColor: "#e53935" };
// A number field whose text is not a number is marked like a row without a project.
const INVALID_NUMBER_MARK = MISSING_PROJECT_MARK;

function numberFieldMark(text: string) {
  return isUnreadableDecimal(text)
    ? { style: INVALID_NUMBER_MARK, "aria-invalid": true as const }
    : { style: undefined, "aria-invalid": undefined };
}

function EmptyDayCell() {
  return <div className="ts-daycell ts-empty" aria-hidden="true" />;
}

/** One day: three rows, the day's sum and a separator. Redrawn only when its own properties change. */
export const DayBlock = memo(function DayBlock(props: DayBlockProps) {
  const { day, date, dayData, dayTotal, projects, foodsWithNone, onRowChange, onFoodChange } = props;

  return (
    <div className="ts-dayblock">
      {dayData.rows.map((row, index) => (
        <div className="ts-row" key={index}>
          {index === 0 ? (
            <div className="ts-daycell">
              <div className="ts-dayname">{day}</div>
              <div className="ts-daydate">{dayLabel(date)}</div>
            </div>
          ) : (
            <EmptyDayCell />
          )}
          <select
            className="ts-project"
            value={row.projectId}
            title={props.projectNameById(row.projectId)}
            style={props.rowHasWorkNoProject(row) ? MISSING_PROJECT_MARK : undefined}
            onChange={(event) => onRowChange(day, index, { projectId: event.target.value })}
          >
            <option value="">{NO_PROJECT_OPTION}</option>
            {projects.map((project) => (
              <option key={project.id} value={project.id} title={project.name}>
                {project.name}
              </option>
            ))}
          </select>
          <NumberHint heading={HOURS_HEADING} />
          <input
            type="text"
            className="ts-num"
            inputMode="decimal"
            placeholder={NUMBER_PLACEHOLDER}
            aria-label={numberFieldName(HOURS_HEADING, day, index)}
            value={row.hours}
            {...numberFieldMark(row.hours)}
            onChange={(event) => onRowChange(day, index, { hours: event.target.value })}
          />
          <NumberHint heading={OVERTIME_HEADING} />
          <input
            type="text"
            className="ts-num"
            inputMode="decimal"
            placeholder={NUMBER_PLACEHOLDER}
            aria-label={numberFieldName(OVERTIME_HEADING, day, index)}
            value={row.overtime}
            {...numberFieldMark(row.overtime)}
            onChange={(event) => onRowChange(day, index, { overtime: event.target.value })}
          />
          {index === 0 ? (
            <select value={dayData.foodId} onChange={(event) => onFoodChange(day, event.target.value)}>
              {foodsWithNone.map((food) => (
                <option key={food.id} value={food.id}>
                  {food.name}
                </option>
              ))}
            </select>
          ) : (
            <div />
          )}
          <div />
        </div>
      ))}
      <div className="ts-row ts-sumrow">
        <EmptyDayCell />
        <div />
        <div />
        <div />
        <div className="sumlabel">{DAY_SUM_LABEL}</div>
        <div className="right sumvalue">{formatPointDecimal(dayTotal)}</div>
      </div>
      <div className="ts-row">
        <div className="ts-daysep" />
      </div>
    </div>
  );
});

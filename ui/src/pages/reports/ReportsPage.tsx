import { useId, useMemo, useState } from "react";
import {
  listEntries,
  listMeals,
  reportProjectCosts,
  type DateRangeArgs,
  type EntryRow,
  type MealRow,
  type ProjectCostRow,
} from "../../lib/commands";
import { exportCsvFile } from "../../lib/csvExport";
import { formatDecimal } from "../../lib/format";
import { list } from "../../lib/replyValues";
import { useActiveLists } from "../../lib/useActiveLists";
import { DateRangeFields, RangeToolbar } from "../../lib/RangeControls";
import { useRangeLoad } from "../../lib/useRangeLoad";
import { reportCsv } from "./reportCsv";
import { buildReportView } from "./reportData";
import { currentMonthRange } from "./reportRange";
import { GroupTable, NamedAmountCard, ProjectCostCard } from "./ReportTables";
import * as T from "./texts";

function wholeNumber(value: number): string {
  return String(value);
}

export function ReportsPage() {
  const { employees, projects, foods } = useActiveLists();
  const [entries, setEntries] = useState<EntryRow[]>([]);
  const [meals, setMeals] = useState<MealRow[]>([]);
  const [projectCosts, setProjectCosts] = useState<ProjectCostRow[]>([]);
  const [employeeFilter, setEmployeeFilter] = useState("");
  const [projectFilter, setProjectFilter] = useState("");
  const range = useRangeLoad({
    initialRange: currentMonthRange,
    load: loadRange,
    failedNotice: T.LOAD_FAILED,
    logFailure: (error) => console.error(T.LOAD_FAILED_CONSOLE, error),
  });
  const ids = useId();

  const view = useMemo(
    () => buildReportView({ employees, projects, foods, entries, meals, projectCosts, employeeFilter, projectFilter }),
    [employees, projects, foods, entries, meals, projectCosts, employeeFilter, projectFilter],
  );

  async function loadRange(range: DateRangeArgs) {
    const [entryReply, mealReply, costReply] = await Promise.all([
      listEntries(range),
      listMeals(range),
      reportProjectCosts(range),
    ]);
    setEntries(list(entryReply));
    setMeals(list(mealReply));
    setProjectCosts(list(costReply));
  }

  function exportCsv() {
    void exportCsvFile(T.EXPORT_CSV_TITLE, T.CSV_FILE_NAME, reportCsv(view.groups, view.totals));
  }

  return (
    <section className="content content-wide">
      <h1>{T.HEADING}</h1>

      <div className="card">
        <div className="filter-grid">
          <div className="field">
            <label htmlFor={`${ids}-emp`}>{T.EMPLOYEE_LABEL}</label>
            <select
              id={`${ids}-emp`}
              value={employeeFilter}
              onChange={(event) => setEmployeeFilter(event.target.value)}
            >
              <option value="">{T.ALL_OPTION}</option>
              {employees.map((employee) => (
                <option key={employee.id} value={employee.id}>
                  {employee.name}
                </option>
              ))}
            </select>
          </div>
          <div className="field">
            <label htmlFor={`${ids}-prj`}>{T.PROJECT_LABEL}</label>
            <select id={`${ids}-prj`} value={projectFilter} onChange={(event) => setProjectFilter(event.target.value)}>
              <option value="">{T.ALL_OPTION}</option>
              {projects.map((project) => (
                <option key={project.id} value={project.id}>
                  {project.name}
                </option>
              ))}
            </select>
          </div>
          <DateRangeFields texts={T} range={range} />
        </div>
        <RangeToolbar
          texts={T}
          range={range}
          noRows={view.groups.length === 0}
          onExport={exportCsv}
          count={view.groups.length}
          countSuffix={T.FILTERED_COUNT_SUFFIX}
        />
      </div>

      <GroupTable groups={view.groups} totals={view.totals} />

      <div className="two-cards">
        <NamedAmountCard title={T.HOURS_PER_PROJECT} items={view.hoursPerProject} format={formatDecimal} />
        <NamedAmountCard title={T.HOURS_PER_EMPLOYEE} items={view.hoursPerEmployee} format={formatDecimal} />
      </div>

      <ProjectCostCard rows={view.projectCosts} totals={view.projectCostTotals} />

      <h2 className="rep-meals-heading">{T.MEALS_HEADING}</h2>
      <div className="two-cards rep-meals">
        <NamedAmountCard title={T.MEALS_PER_FOOD} items={view.mealsPerFood} format={wholeNumber} />
        <NamedAmountCard title={T.MEALS_PER_EMPLOYEE} items={view.mealsPerEmployee} format={wholeNumber} />
      </div>
    </section>
  );
}

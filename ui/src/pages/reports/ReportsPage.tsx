import { useEffect, useId, useMemo, useRef, useState } from "react";
import { invokeCommand } from "../../lib/bridge";
import { exportCsvFile } from "../../lib/csvExport";
import { formatDecimal } from "../../lib/format";
import { alert } from "../../lib/notices";
import { list } from "../../lib/replyValues";
import { reportCsv } from "./reportCsv";
import { buildReportView } from "./reportData";
import { currentMonthRange } from "./reportRange";
import { GroupTable, NamedAmountCard, ProjectCostCard, twoCards } from "./ReportTables";
import type { EntryRow, MealRow, NamedRecord, ProjectCostRow } from "./reportTypes";

const LOAD_FAILED = "Report-Daten konnten nicht geladen werden.";

function wholeNumber(value: number): string {
  return String(value);
}

export function ReportsPage() {
  const [employees, setEmployees] = useState<NamedRecord[]>([]);
  const [projects, setProjects] = useState<NamedRecord[]>([]);
  const [foods, setFoods] = useState<NamedRecord[]>([]);
  const [entries, setEntries] = useState<EntryRow[]>([]);
  const [meals, setMeals] = useState<MealRow[]>([]);
  const [projectCosts, setProjectCosts] = useState<ProjectCostRow[]>([]);
  const [loading, setLoading] = useState(false);
  const [employeeFilter, setEmployeeFilter] = useState("");
  const [projectFilter, setProjectFilter] = useState("");
  const [range] = useState(() => currentMonthRange());
  const [from, setFrom] = useState(range.from);
  const [to, setTo] = useState(range.to);
  const ids = useId();

  // Strict mode runs effects twice in development; the master lists are asked for once.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    Promise.all([invokeCommand("get_employees"), invokeCommand("get_projects"), invokeCommand("get_foods")])
      .then(([employeeReply, projectReply, foodReply]) => {
        setEmployees(list(employeeReply));
        setProjects(list(projectReply));
        setFoods(list(foodReply));
      })
      .catch((error) => console.error(error));
  }, []);

  const view = useMemo(
    () => buildReportView({ employees, projects, foods, entries, meals, projectCosts, employeeFilter, projectFilter }),
    [employees, projects, foods, entries, meals, projectCosts, employeeFilter, projectFilter],
  );

  async function reload() {
    setLoading(true);
    try {
      const args = { args: { from, to } };
      const [entryReply, mealReply, costReply] = await Promise.all([
        invokeCommand("list_entries", args),
        invokeCommand("list_meals", args),
        invokeCommand("report_project_costs", args),
      ]);
      setEntries(list(entryReply));
      setMeals(list(mealReply));
      setProjectCosts(list(costReply));
    } catch (error) {
      console.error("Report-Daten konnten nicht geladen werden:", error);
      alert(LOAD_FAILED);
    } finally {
      setLoading(false);
    }
  }

  function exportCsv() {
    void exportCsvFile("CSV exportieren …", "report.csv", reportCsv(view.groups, view.totals));
  }


  return (
    <section className="content content-wide">
      <h1>Reports</h1>

      <div className="card">
        <div style={{ display: "grid", gridTemplateColumns: "repeat(4, 1fr)", gap: 12 }}>
          <div className="field">
            <label htmlFor={`${ids}-emp`}>Mitarbeiter</label>
            <select id={`${ids}-emp`} value={employeeFilter} onChange={(event) => setEmployeeFilter(event.target.value)}>
              <option value="">-- alle --</option>
              {employees.map((employee) => (
                <option key={employee.id} value={employee.id}>
                  {employee.name}
                </option>
              ))}
            </select>
          </div>
          <div className="field">
            <label htmlFor={`${ids}-prj`}>Projekt</label>
            <select id={`${ids}-prj`} value={projectFilter} onChange={(event) => setProjectFilter(event.target.value)}>
              <option value="">-- alle --</option>
              {projects.map((project) => (
                <option key={project.id} value={project.id}>
                  {project.name}
                </option>
              ))}
            </select>
          </div>
          <div className="field">
            <label htmlFor={`${ids}-from`}>Von (inkl.)</label>
            <input id={`${ids}-from`} type="date" value={from} onChange={(event) => setFrom(event.target.value)} />
          </div>
          <div className="field">
            <label htmlFor={`${ids}-to`}>Bis (inkl.)</label>
            <input id={`${ids}-to`} type="date" value={to} onChange={(event) => setTo(event.target.value)} />
          </div>
        </div>
        <div style={{ display: "flex", gap: 8, alignItems: "center" }}>
          <button type="button" className="btn-primary" disabled={loading} onClick={() => void reload()}>
            {loading ? "Lade…" : "Neu laden"}
          </button>
          <button type="button" disabled={view.groups.length === 0} onClick={() => void exportCsv()}>
            CSV exportieren
          </button>
          <span className="muted" style={{ marginLeft: "auto" }}>
            {view.groups.length} Einträge (gefiltert)
          </span>
        </div>
      </div>

      <GroupTable groups={view.groups} totals={view.totals} />

      <div style={twoCards}>
        <NamedAmountCard title="Summe Stunden pro Projekt (Gesamtstunden)" items={view.hoursPerProject} format={formatDecimal} />
        <NamedAmountCard title="Summe pro Mitarbeiter (Gesamtstunden)" items={view.hoursPerEmployee} format={formatDecimal} />
      </div>

      <ProjectCostCard rows={view.projectCosts} totals={view.projectCostTotals} />

      <h2 style={{ marginTop: 16 }}>Essen</h2>
      <div style={{ ...twoCards, marginTop: 0 }}>
        <NamedAmountCard title="Mittagessen" items={view.mealsPerFood} format={wholeNumber} />
        <NamedAmountCard title="Essen pro Mitarbeiter" items={view.mealsPerEmployee} format={wholeNumber} />
      </div>
    </section>
  );
}

import { useState } from "react";
import { EmployeesTab } from "./EmployeesTab";
import type { EmployeeActions } from "./EmployeeCard";
import { FoodsTab } from "./FoodsTab";
import { GradesTab } from "./GradesTab";
import { ProjectsTab, type ProjectActions } from "./ProjectsTab";
import { rateFieldText, type PageGrade } from "./masterData";
import {
  addGrade,
  addNamed,
  deleteArchived,
  deleteFood,
  deleteGrade,
  editGrade,
  saveOvertimeRate,
  setArchived,
  setEmployeeGrade,
  type ArchivableKind,
} from "./masterDataCommands";
import { useAddForm } from "./useAddForm";
import { useMasterLists } from "./useMasterLists";

const NO_NAME = { name: "" };
const NO_GRADE = { name: "", rate: "" };

type Tab = "employees" | "projects" | "grades" | "foods";

const TABS: { tab: Tab; label: string }[] = [
  { tab: "employees", label: "👥 Mitarbeiter & Sätze" },
  { tab: "projects", label: "📁 Projekte" },
  { tab: "grades", label: "💳 Lohnstufen" },
  { tab: "foods", label: "🍽️ Verpflegung (Essen)" },
];

/** Employees with pay grades and overtime rates, projects, pay grades and meal options. */
export function MasterDataPage() {
  const data = useMasterLists();
  const { load } = data;
  const [tab, setTab] = useState<Tab>("employees");
  const [showArchivedEmployees, setShowArchivedEmployees] = useState(false);
  const [showArchivedProjects, setShowArchivedProjects] = useState(false);
  const reload = () => void load();
  const employeeForm = useAddForm(NO_NAME, ({ name }) => addNamed("employee", name), reload);
  const projectForm = useAddForm(NO_NAME, ({ name }) => addNamed("project", name), reload);
  const foodForm = useAddForm(NO_NAME, ({ name }) => addNamed("food", name), reload);
  const gradeForm = useAddForm(NO_GRADE, ({ name, rate }) => addGrade(name, rate), reload);

  // Every action loads the lists again once its change went through.
  const after = (change: Promise<boolean>, onSuccess?: () => void) => {
    change
      .then((changed) => {
        if (!changed) return;
        onSuccess?.();
        return load();
      })
      .catch((error) => console.error(error));
  };

  const archiveActions = (kind: ArchivableKind, showArchived: (shown: boolean) => void) => ({
    onArchive: (id: string) => after(setArchived(kind, id, true), () => showArchived(true)),
    onReactivate: (id: string) => after(setArchived(kind, id, false)),
    onDelete: (id: string) => after(deleteArchived(kind, id)),
  });

  const employeeActions: EmployeeActions = {
    ...archiveActions("employee", setShowArchivedEmployees),
    onGradeChange: (id, gradeId) => after(setEmployeeGrade(id, gradeId)),
    onPendingRateChange: data.setPendingRate,
    onSaveRate: (id) => {
      const saving = saveOvertimeRate(id, data.pendingRates.get(id) ?? "").then((rate) => {
        if (rate === null) return false;
        data.setPendingRate(id, rateFieldText(rate));
        return true;
      });
      after(saving);
    },
  };
  const projectActions: ProjectActions = archiveActions("project", setShowArchivedProjects);

  return (
    <section className="content">
      <div>
        <h1>Stammdaten</h1>
      </div>
      <div className="md-tabs">
        {TABS.map(({ tab: name, label }) => (
          <button
            key={name}
            type="button"
            className={name === tab ? "md-tab active" : "md-tab"}
            onClick={() => setTab(name)}
          >
            {label}
          </button>
        ))}
      </div>
      <div style={{ display: "grid", gap: 16 }}>
        {tab === "employees" && (
          <EmployeesTab
            loading={data.loading}
            employees={data.employees}
            grades={data.grades}
            pendingRates={data.pendingRates}
            newName={employeeForm.fields.name}
            onNewNameChange={(name) => employeeForm.change({ name })}
            onAdd={employeeForm.submit}
            showArchived={showArchivedEmployees}
            onToggleArchived={() => setShowArchivedEmployees((shown) => !shown)}
            actions={employeeActions}
          />
        )}
        {tab === "projects" && (
          <ProjectsTab
            loading={data.loading}
            projects={data.projects}
            newName={projectForm.fields.name}
            onNewNameChange={(name) => projectForm.change({ name })}
            onAdd={projectForm.submit}
            showArchived={showArchivedProjects}
            onToggleArchived={() => setShowArchivedProjects((shown) => !shown)}
            actions={projectActions}
          />
        )}
        {tab === "grades" && (
          <GradesTab
            loading={data.loading}
            grades={data.grades}
            newName={gradeForm.fields.name}
            newRate={gradeForm.fields.rate}
            onNewNameChange={(name) => gradeForm.change({ name })}
            onNewRateChange={(rate) => gradeForm.change({ rate })}
            onAdd={gradeForm.submit}
            onEdit={(grade: PageGrade) => after(editGrade(grade))}
            onDelete={(id) => after(deleteGrade(id))}
          />
        )}
        {tab === "foods" && (
          <FoodsTab
            loading={data.loading}
            foods={data.foods}
            newName={foodForm.fields.name}
            onNewNameChange={(name) => foodForm.change({ name })}
            onAdd={foodForm.submit}
            onDelete={(id) => after(deleteFood(id))}
          />
        )}
      </div>
    </section>
  );
}

import { useId } from "react";
import { gradeLabel, rateChanged, rateText, type PageEmployee, type PageGrade } from "./masterData";

export interface EmployeeActions {
  onArchive: (id: string) => void;
  onReactivate: (id: string) => void;
  onDelete: (id: string) => void;
  onGradeChange: (id: string, gradeId: string) => void;
  onPendingRateChange: (id: string, text: string) => void;
  onSaveRate: (id: string) => void;
}

interface EmployeeCardProps {
  employee: PageEmployee;
  grades: readonly PageGrade[];
  pendingRate: string;
  actions: EmployeeActions;
}

function gradeTitle(gradeId: string | null, grades: readonly PageGrade[]): string {
  if (gradeId === null) return "— keine —";
  const grade = grades.find((g) => g.id === gradeId);
  return grade ? gradeLabel(grade) : "— unbekannt —";
}

/** One employee: name with its archive actions, pay grade and own overtime rate. */
export function EmployeeCard({ employee, grades, pendingRate, actions }: EmployeeCardProps) {
  const gradeFieldId = useId();
  const rateFieldId = useId();
  const nameId = useId();
  const archived = employee.is_archived;
  const changed = rateChanged(pendingRate, employee.overtime_rate_eur_h);
  const saveTitle = changed ? "Überstunden-Satz speichern" : "Keine Änderung";

  return (
    <article className={archived ? "md-arch-card" : "md-emp-card"} aria-labelledby={nameId}>
      <div className="md-emp-head">
        <div className="md-emp-name" id={nameId} style={{ fontSize: 16 }}>
          {employee.name}
        </div>
        {archived ? (
          <div className="md-actions">
            <button type="button" onClick={() => actions.onReactivate(employee.id)}>
              Reaktivieren
            </button>
            <button type="button" className="md-danger" onClick={() => actions.onDelete(employee.id)}>
              Löschen
            </button>
          </div>
        ) : (
          <button type="button" title="Archivieren" onClick={() => actions.onArchive(employee.id)}>
            Archivieren
          </button>
        )}
      </div>
      <div className="md-emp-body">
        <div className="md-field">
          <label className="md-label" htmlFor={gradeFieldId}>
            Einstufung
          </label>
          <select
            id={gradeFieldId}
            className="md-select"
            value={employee.grade_id ?? ""}
            title={gradeTitle(employee.grade_id, grades)}
            onChange={(event) => actions.onGradeChange(employee.id, event.target.value)}
          >
            <option value="">— keine —</option>
            {grades.map((grade) => (
              <option key={grade.id} value={grade.id}>
                {gradeLabel(grade)}
              </option>
            ))}
          </select>
        </div>
        <div className="md-field">
          <label className="md-label" htmlFor={rateFieldId}>
            Überstunden-Satz (€/h)
          </label>
          {/* A form, so that Enter in the field saves as in every other add and rate field. */}
          <form
            className="md-row"
            onSubmit={(event) => {
              event.preventDefault();
              if (changed) actions.onSaveRate(employee.id);
            }}
          >
            <input
              id={rateFieldId}
              className="md-input"
              placeholder="€/h"
              inputMode="decimal"
              value={pendingRate}
              onChange={(event) => actions.onPendingRateChange(employee.id, event.target.value)}
            />
            <button
              type="submit"
              className={changed ? "btn-primary" : undefined}
              disabled={!changed}
              title={archived ? undefined : saveTitle}
            >
              Speichern
            </button>
          </form>
          <div className="md-hint">Aktuell: {rateText(employee.overtime_rate_eur_h)}</div>
        </div>
      </div>
    </article>
  );
}

import { MdCard } from "./MdCard";
import { Placeholder } from "./Placeholder";
import { rateText, type PageGrade } from "./masterData";
import { LOADING } from "./texts";

interface GradesTabProps {
  loading: boolean;
  grades: readonly PageGrade[];
  newName: string;
  newRate: string;
  onNewNameChange: (text: string) => void;
  onNewRateChange: (text: string) => void;
  onAdd: () => void;
  onEdit: (grade: PageGrade) => void;
  onDelete: (id: string) => void;
}

export function GradesTab(props: GradesTabProps) {
  const { loading, grades, newName, newRate } = props;
  const canAdd = newName.trim() !== "" && newRate.trim() !== "";

  return (
    <>
      <MdCard title="Lohnstufe anlegen" subtitle="Stundensätze für Qualifikationen festlegen">
        <form
          className="md-form md-grade-add"
          onSubmit={(event) => {
            event.preventDefault();
            props.onAdd();
          }}
        >
          <div className="md-row md-row-3">
            <input
              className="md-input"
              placeholder="Bezeichnung (z. B. Spez. Facharbeiter)…"
              aria-label="Bezeichnung"
              value={newName}
              onChange={(event) => props.onNewNameChange(event.target.value)}
            />
            <input
              className="md-input md-input-small"
              placeholder="€/h"
              aria-label="Stunden-Satz (€/h)"
              inputMode="decimal"
              value={newRate}
              onChange={(event) => props.onNewRateChange(event.target.value)}
            />
            <button type="submit" className="btn-primary" disabled={!canAdd}>
              Hinzufügen
            </button>
          </div>
        </form>
      </MdCard>
      <MdCard title="Einstufungen & Sätze" subtitle="Liste aller Lohnstufen">
        {loading ? (
          <Placeholder text={LOADING} />
        ) : grades.length === 0 ? (
          <Placeholder text="Noch keine Einstufungen angelegt" />
        ) : (
          <ul className="md-list" aria-label="Lohnstufen">
            {grades.map((grade) => (
              <li key={grade.id} className="md-list-item">
                <span className="md-list-main">
                  <strong>{grade.name}</strong>
                  <span className="md-pill">{rateText(grade.rate)}</span>
                </span>
                <div className="md-actions">
                  <button type="button" onClick={() => props.onEdit(grade)}>
                    Bearbeiten
                  </button>
                  <button type="button" className="md-danger" onClick={() => props.onDelete(grade.id)}>
                    Löschen
                  </button>
                </div>
              </li>
            ))}
          </ul>
        )}
      </MdCard>
    </>
  );
}

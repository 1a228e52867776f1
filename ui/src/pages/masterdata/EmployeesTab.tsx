import { AddNameCard } from "./AddNameCard";
import { EmployeeCard, type EmployeeActions } from "./EmployeeCard";
import { MdCard } from "./MdCard";
import { Placeholder } from "./Placeholder";
import { splitArchived, type PageEmployee, type PageGrade } from "./masterData";
import { LOADING } from "./texts";

interface EmployeesTabProps {
  loading: boolean;
  employees: readonly PageEmployee[];
  grades: readonly PageGrade[];
  pendingRates: ReadonlyMap<string, string>;
  newName: string;
  onNewNameChange: (text: string) => void;
  onAdd: () => void;
  showArchived: boolean;
  onToggleArchived: () => void;
  actions: EmployeeActions;
}

const GRID_STYLE = { gridTemplateColumns: "repeat(auto-fill, minmax(280px, 1fr))", gap: 16 };

export function EmployeesTab(props: EmployeesTabProps) {
  const { loading, employees, grades, pendingRates, showArchived, actions } = props;
  const { active, archived } = splitArchived(employees);

  const cards = (list: readonly PageEmployee[]) => (
    <div className="md-emp-grid" style={GRID_STYLE}>
      {list.map((employee) => (
        <EmployeeCard
          key={employee.id}
          employee={employee}
          grades={grades}
          pendingRate={pendingRates.get(employee.id) ?? ""}
          actions={actions}
        />
      ))}
    </div>
  );

  return (
    <>
      <AddNameCard
        title="Mitarbeiter anlegen"
        subtitle="Neuen Mitarbeiter in die Stammdaten eintragen"
        placeholder="z. B. Max Mustermann"
        value={props.newName}
        onChange={props.onNewNameChange}
        onAdd={props.onAdd}
      />
      <MdCard title="Mitarbeiterliste" subtitle="Aktive und archivierte Mitarbeiter verwalten">
        {loading ? (
          <Placeholder text={LOADING} />
        ) : employees.length === 0 ? (
          <Placeholder text="Noch keine Mitarbeiter angelegt" />
        ) : (
          <>
            <div className="md-section-title">Aktive Mitarbeiter ({active.length})</div>
            {active.length === 0 ? <Placeholder text="Keine aktiven Mitarbeiter" /> : cards(active)}
            {archived.length > 0 && (
              <>
                <button type="button" className="md-toggle" onClick={props.onToggleArchived}>
                  {showArchived
                    ? "Archivierte Mitarbeiter ausblenden"
                    : `Archivierte Mitarbeiter anzeigen (${archived.length})`}
                </button>
                {showArchived && (
                  <>
                    <div className="md-section-title">Archivierte Mitarbeiter</div>
                    {cards(archived)}
                  </>
                )}
              </>
            )}
          </>
        )}
      </MdCard>
    </>
  );
}

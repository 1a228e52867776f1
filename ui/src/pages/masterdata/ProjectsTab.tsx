import { AddNameCard } from "./AddNameCard";
import { MdCard } from "./MdCard";
import { Placeholder } from "./Placeholder";
import { splitArchived, type Project } from "./masterData";
import { LOADING } from "./texts";

export interface ProjectActions {
  onArchive: (id: string) => void;
  onReactivate: (id: string) => void;
  onDelete: (id: string) => void;
}

interface ProjectsTabProps {
  loading: boolean;
  projects: readonly Project[];
  newName: string;
  onNewNameChange: (text: string) => void;
  onAdd: () => void;
  showArchived: boolean;
  onToggleArchived: () => void;
  actions: ProjectActions;
}

export function ProjectsTab(props: ProjectsTabProps) {
  const { loading, projects, showArchived, actions } = props;
  const { active, archived } = splitArchived(projects);

  return (
    <>
      <AddNameCard
        title="Projekt anlegen"
        subtitle="Neues Projekt in die Stammdaten eintragen"
        placeholder="z. B. Wohnhaus Mustermann"
        value={props.newName}
        onChange={props.onNewNameChange}
        onAdd={props.onAdd}
      />
      <MdCard title="Projektliste" subtitle="Aktive und archivierte Projekte verwalten">
        {loading ? (
          <Placeholder text={LOADING} />
        ) : projects.length === 0 ? (
          <Placeholder text="Noch keine Projekte angelegt" />
        ) : (
          <>
            <div className="md-section-title">Aktive Projekte ({active.length})</div>
            {active.length === 0 ? (
              <Placeholder text="Keine aktiven Projekte" />
            ) : (
              <ul className="md-list" aria-label="Aktive Projekte">
                {active.map((project) => (
                  <li key={project.id} className="md-list-item">
                    <span className="md-list-main">{project.name}</span>
                    <div className="md-actions">
                      <button type="button" onClick={() => actions.onArchive(project.id)}>
                        Archivieren
                      </button>
                    </div>
                  </li>
                ))}
              </ul>
            )}
            {archived.length > 0 && (
              <>
                <button type="button" className="md-toggle" onClick={props.onToggleArchived}>
                  {showArchived
                    ? "Archivierte Projekte ausblenden"
                    : `Archivierte Projekte anzeigen (${archived.length})`}
                </button>
                {showArchived && (
                  <>
                    <div className="md-section-title">Archivierte Projekte</div>
                    <ul className="md-list" aria-label="Archivierte Projekte">
                      {archived.map((project) => (
                        <li key={project.id} className="md-list-item md-muted-item">
                          <span className="md-list-main">{project.name}</span>
                          <div className="md-actions">
                            <button type="button" onClick={() => actions.onReactivate(project.id)}>
                              Reaktivieren
                            </button>
                            <button type="button" className="md-danger" onClick={() => actions.onDelete(project.id)}>
                              Löschen
                            </button>
                          </div>
                        </li>
                      ))}
                    </ul>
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

// The page's fixed messages and questions.

export const LOAD_FAILED_CONSOLE = "Stammdaten laden fehlgeschlagen:";
export const LOAD_FAILED = "Stammdaten konnten nicht geladen werden.";

export const GRADE_SET_FAILED_CONSOLE = "Einstufung setzen fehlgeschlagen:";
export const OVERTIME_SAVE_FAILED_CONSOLE = "Überstunden-Satz speichern fehlgeschlagen:";

export const NEGATIVE_OVERTIME_RATE = "Bitte einen gültigen Überstunden-Satz eingeben (>= 0).";
export const NEGATIVE_GRADE_RATE = "Bitte einen gültigen Stunden-Satz eingeben.";
export const INVALID_AMOUNT = "Ungültiger Betrag.";

export const PROMPT_GRADE_NAME = "Bezeichnung bearbeiten:";
export const PROMPT_GRADE_RATE = "Stunden-Satz (€/h):";

export const CONFIRM_DELETE_GRADE =
  "Einstufung wirklich löschen?\n(Allen zugeordneten Mitarbeitern wird die Einstufung entfernt.)";

export const CONFIRM_DELETE_EMPLOYEE_WITH_ENTRIES =
  "Achtung: Dieser Mitarbeiter hat noch historische Zeiteinträge.\n\n" +
  "Wenn du fortfährst, werden alle zugehörigen Arbeitsstunden unwiderruflich gelöscht!\n\n" +
  "Möchtest du trotzdem löschen?";

export const CONFIRM_DELETE_PROJECT_WITH_ENTRIES =
  "Achtung: Dieses Projekt wird noch in historischen Zeiteinträgen verwendet.\n\n" +
  "Wenn du fortfährst, werden alle zugehörigen Arbeitsstunden dieses Projekts unwiderruflich gelöscht!\n\n" +
  "Möchtest du trotzdem löschen?";

export const LOADING = "Lade …";

// The page's fixed texts, written once.

export const NO_EMPLOYEE_OPTION = "-- bitte wählen --";
export const NO_PROJECT_OPTION = "— Projekt —";
export const NO_FOOD_OPTION = "— kein Essen —";
export const WEEK_LABEL = "Kalenderwoche";
export const WEEK_PLACEHOLDER = "JJJJ-Www";
export const FILL_WEEK = "Woche füllen";
export const LOADING_WEEK = "Woche wird geladen…";
export const WEEK_NOT_LOADED = "Woche nicht geladen – Speichern und „Woche füllen“ sind gesperrt.";
export const RELOAD_WEEK = "Erneut laden";
export const MISSING_PROJECT_HINT =
  "Hinweis: Es gibt Zeilen mit erfassten Stunden ohne gewähltes Projekt (rot markiert).";
export const HEADER_CELLS = ["Tag / Datum", "Projekt", "Arbeitszeit", "Überst.", "Essen / Summe"];
export const DAY_SUM_LABEL = "Summe (h)";
export const WEEK_SUM_LABEL = "Wochensumme: ";
export const NUMBER_PLACEHOLDER = "h.hh";
export const SPINNER_LABEL = "Lädt";

export const SAVE_LABELS = {
  idle: "Speichern",
  saving: "Speichere…",
  success: "Gespeichert ✓",
  error: "Fehler – erneut?",
} as const;

export const LISTS_FAILED_LOG = "Stammdaten laden fehlgeschlagen:";
export const LOAD_FAILED_LOG = "get_timesheet fehlgeschlagen:";
export const LOAD_FAILED = "Timesheet konnte nicht geladen werden.";
export const LOAD_FAILED_TITLE = "Fehler";
export const CHOOSE_EMPLOYEE = "Bitte Mitarbeiter auswählen.";
export const CHOOSE_EMPLOYEE_TITLE = "Eingabe unvollständig";
export const MISSING_PROJECT_TITLE = "Projekt fehlt";
export const INVALID_NUMBER_TITLE = "Ungültige Eingabe";
export const SAVE_FAILED = "Speichern fehlgeschlagen.";
export const SAVE_FAILED_TITLE = "Fehler beim Speichern";
export const LEAVE_QUESTION = "Du hast ungespeicherte Änderungen. Seite wirklich verlassen?";
export const LEAVE_TITLE = "Änderungen verwerfen?";

export function missingProjectText(day: string, date: string, rowNumber: number): string {
  return `Am ${day} (${date}), Zeile ${rowNumber}, sind Stunden eingetragen, aber es ist kein Projekt gewählt. Bitte Projekt auswählen.`;
}

export function invalidNumberText(date: string, rowNumber: number, text: string): string {
  return `Am ${date} (Zeile ${rowNumber}): „${text}“ ist keine gültige Zahl.`;
}

// The page's fixed texts, written once.

export const HEADING = "Reports";
export const EMPLOYEE_LABEL = "Mitarbeiter";
export const PROJECT_LABEL = "Projekt";
export const FROM_LABEL = "Von (inkl.)";
export const TO_LABEL = "Bis (inkl.)";
export const ALL_OPTION = "-- alle --";
export const RELOAD = "Neu laden";
export const LOADING = "Lade…";
export const EXPORT_CSV = "CSV exportieren";
export const EXPORT_CSV_TITLE = "CSV exportieren …";
export const CSV_FILE_NAME = "report.csv";
export const HOURS_PER_PROJECT = "Summe Stunden pro Projekt (Gesamtstunden)";
export const HOURS_PER_EMPLOYEE = "Summe pro Mitarbeiter (Gesamtstunden)";
export const MEALS_HEADING = "Essen";
export const MEALS_PER_FOOD = "Mittagessen";
export const MEALS_PER_EMPLOYEE = "Essen pro Mitarbeiter";
export const LOAD_FAILED = "Report-Daten konnten nicht geladen werden.";
export const LOAD_FAILED_CONSOLE = "Report-Daten konnten nicht geladen werden:";
// Follows the count as its own text node, as the count line has always been drawn.
export const FILTERED_COUNT_SUFFIX = " Einträge (gefiltert)";

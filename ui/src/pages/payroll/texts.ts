// The page's fixed texts, written once.

export const HEADING = "Lohnkosten";
export const FROM_LABEL = "Von";
export const TO_LABEL = "Bis";
export const RELOAD = "Neu laden";
export const LOADING = "Lade…";
export const EXPORT_CSV = "CSV exportieren";
export const EXPORT_CSV_TITLE = "Lohnkosten CSV exportieren …";
export const CSV_FILE_NAME = "lohnkosten.csv";
export const PRINT = "Drucken";
export const TABLE_LABEL = "Lohnkosten";
export const HEADER_CELLS = [
  "Mitarbeiter",
  "Zeitraum",
  "Gesamt",
  "Normal",
  "Überst.",
  "Ø Überst.-Satz",
  "Überst.-Betrag",
];
export const TOTAL_LABEL = "Gesamt";
export const LOAD_FAILED = "Daten konnten nicht geladen werden.";
export const POPUP_BLOCKED = "Popup wurde blockiert. Bitte Popups erlauben oder direkt Strg/Cmd+P benutzen.";
// Follows the count as its own text node, as the count line has always been drawn.
export const EMPLOYEE_COUNT_SUFFIX = " Mitarbeiter";

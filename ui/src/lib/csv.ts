// The two CSV exports share one frame: UTF-8 starting with a byte-order mark (so spreadsheet
// programs pick the right encoding), ";" between fields, LF between lines, no final line break.

const BYTE_ORDER_MARK = "\uFEFF";

/** The text between double quotes, each double quote inside it doubled. */
export function quotedCsvField(text: string): string {
  return `"${text.replaceAll('"', '""')}"`;
}

/** One field: quoted when it holds ";", a double quote, a line feed or a carriage return. */
export function csvField(text: string): string {
  return /[;"\n\r]/.test(text) ? quotedCsvField(text) : text;
}

/** The whole file's text from its lines of ready-made fields. */
export function csvText(lines: readonly (readonly string[])[]): string {
  return BYTE_ORDER_MARK + lines.map((fields) => fields.join(";")).join("\n");
}

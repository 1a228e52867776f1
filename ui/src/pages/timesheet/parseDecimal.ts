// Reads the hours a user typed. Both German (1.234,5) and English (1,234.5) grouping are accepted,
// since people paste numbers from either kind of spreadsheet.

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const PREFIXED = /^(0x[0-9a-fA-F]+|0o[0-7]+|0b[01]+)$/;

function normaliseSeparators(text: string): string {
  const lastComma = text.lastIndexOf(",");
  const lastPoint = text.lastIndexOf(".");
  if (lastComma >= 0 && lastPoint >= 0) {
    return lastComma > lastPoint ? text.replaceAll(".", "").replace(",", ".") : text.replaceAll(",", "");
  }
  if (lastComma >= 0) return text.replace(",", ".");
  return text;
}

/**
 * The number in a typed text; null when the text holds something that is not a number (or an
 * infinite one). Blank text reads as 0: an empty field means no time.
 */
export function readDecimal(value: unknown): number | null {
  if (value === undefined || value === null || value === "") return 0;
  const trimmed = String(value).trim();
  if (trimmed === "") return 0;
  const text = normaliseSeparators(trimmed.replace(/\s/g, ""));
  if (!DECIMAL.test(text) && !PREFIXED.test(text)) return null;
  const number = Number(text);
  return Number.isFinite(number) ? number : null;
}

/** The number in a typed text; blank, unreadable and infinite input all give 0. */
export function parseDecimal(value: unknown): number {
  return readDecimal(value) ?? 0;
}

/** A field whose text is there but does not read as a number would silently count as 0. */
export function isUnreadableDecimal(value: string): boolean {
  return readDecimal(value) === null;
}

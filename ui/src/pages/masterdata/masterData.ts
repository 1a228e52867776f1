// The page's own records and the reading, ordering and rate rules of the master-data page.
import { formatRate, formatRateField } from "../../lib/format";

export interface PageEmployee {
  id: string;
  name: string;
  grade_id: string | null;
  is_archived: boolean;
  overtime_rate_eur_h: number;
}

export interface PageGrade {
  id: string;
  name: string;
  rate: number;
}

export interface Project {
  id: string;
  name: string;
  is_archived: boolean;
}

export interface Food {
  id: string;
  name: string;
}

type Reply = Record<string, unknown>;

function text(value: unknown): string {
  return value === undefined || value === null ? "" : String(value);
}

function numberOrZero(value: unknown): number {
  return typeof value === "number" ? value : 0;
}

function records(reply: unknown): Reply[] {
  return Array.isArray(reply) ? (reply.filter((r) => r && typeof r === "object") as Reply[]) : [];
}

export function toPageEmployees(reply: unknown): PageEmployee[] {
  return records(reply).map((e) => ({
    id: text(e.id),
    name: text(e.name),
    grade_id: e.grade_id === undefined || e.grade_id === null || e.grade_id === "" ? null : String(e.grade_id),
    is_archived: e.is_archived === true,
    overtime_rate_eur_h: numberOrZero(e.overtime_rate_eur_h),
  }));
}

export function toProjects(reply: unknown): Project[] {
  return records(reply).map((p) => ({ id: text(p.id), name: text(p.name), is_archived: p.is_archived === true }));
}

export function toFoods(reply: unknown): Food[] {
  return records(reply).map((f) => ({ id: text(f.id), name: text(f.name) }));
}

const germanCollator = new Intl.Collator("de");

/** A copy ordered by name as a German reader expects (Ä beside A), not by code point. */
export function sortByName<T extends { name: string }>(list: readonly T[]): T[] {
  return [...list].sort((a, b) => germanCollator.compare(a.name, b.name));
}

export function toPageGrades(reply: unknown): PageGrade[] {
  const grades = records(reply).map((g) => ({ id: text(g.id), name: text(g.name), rate: numberOrZero(g.rate_eur_h) }));
  return sortByName(grades);
}

/** Sorted by name, then split; both parts keep the sorted order. */
export function splitArchived<T extends { name: string; is_archived: boolean }>(list: readonly T[]) {
  const sorted = sortByName(list);
  return { active: sorted.filter((x) => !x.is_archived), archived: sorted.filter((x) => x.is_archived) };
}

/** An id for an add command; the native side ignores it and assigns its own key. */
export function clientId(prefix: "e" | "p" | "f"): string {
  return `${prefix}${Date.now()}${Math.floor(Math.random() * 1000)}`;
}

const DECIMAL_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
// People type the unit they see beside the field, and amounts as they write them in German.
const TRAILING_UNIT = /\s*€\s*(\/\s*h\s*)?$/i;
const GERMAN_GROUPED = /^[+-]?\d{1,3}(\.\d{3})+,\d*$/;

/**
 * Reads a rate typed by the user: the first "," counts as the decimal mark, a trailing "€" or
 * "€/h" and German grouping (1.234,50) are allowed. Empty text reads as 0; text that is not a
 * finite number gives null, which the callers refuse like a negative rate, since sending it as 0
 * would freeze a cost of 0 into every week saved afterwards.
 */
export function parseRate(input: string): number | null {
  const trimmed = input.trim();
  if (trimmed === "") return 0;
  const amount = trimmed.replace(TRAILING_UNIT, "");
  const ungrouped = GERMAN_GROUPED.test(amount) ? amount.replaceAll(".", "") : amount;
  const candidate = ungrouped.replace(",", ".");
  if (!DECIMAL_NUMBER.test(candidate)) return null;
  const value = Number(candidate);
  return Number.isFinite(value) ? value : null;
}

/** A rate the page may send: a number, not below 0. */
export function acceptableRate(input: string): number | null {
  const rate = parseRate(input);
  return rate !== null && rate >= 0 ? rate : null;
}

/**
 * The text of an overtime-rate field for a stored rate: 12.5 gives "12,50", 33.335 gives "33,335",
 * never grouped. A rate is not an amount: cut to cents, a second save would store another figure.
 */
export function rateFieldText(rate: number): string {
  return formatRateField(rate);
}

/** Whether a typed overtime rate differs from the stored one. */
export function rateChanged(pending: string, stored: number): boolean {
  const rate = parseRate(pending);
  // Text that is no number counts as changed, so that saving it shows why it is refused.
  return rate === null || Math.abs(rate - stored) > 0.000001;
}

/** The prefill of the rate prompt: the shortest text of the number, "," as decimal mark (12.5 gives "12,5"). */
export function ratePromptText(rate: number): string {
  return String(rate).replace(".", ",");
}

/** A rate for reading, with the decimals it has: "12,50 €/h", "1.234,345 €/h". */
export function rateText(rate: number): string {
  return `${formatRate(rate)} €/h`;
}

export function gradeLabel(grade: PageGrade): string {
  return `${grade.name} (${rateText(grade.rate)})`;
}

/**
 * Pending overtime-rate texts after a load: new employees get their stored rate's field text,
 * texts of employees that are gone are dropped, everything typed stays.
 */
export function mergePendingRates(
  pending: ReadonlyMap<string, string>,
  employees: readonly PageEmployee[],
): Map<string, string> {
  const next = new Map<string, string>();
  for (const employee of employees) {
    next.set(employee.id, pending.get(employee.id) ?? rateFieldText(employee.overtime_rate_eur_h));
  }
  return next;
}

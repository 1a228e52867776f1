// Reading replies of the report commands defensively: the page shows what it can.

/** A number from a reply; a missing (or non-finite) value counts as 0. */
export function amount(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** A list reply; a missing reply counts as empty. */
export function list<T>(reply: unknown): T[] {
  return Array.isArray(reply) ? (reply as T[]) : [];
}

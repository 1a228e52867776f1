// German number texts for amounts, rates and hours: exactly two decimals, "," as decimal mark.

interface Cents {
  negative: boolean;
  whole: string;
  fraction: string;
}

// A figure is read to this many significant digits before its cents are rounded. A double holds
// 15 to 17; the last of them carry the binary error of products and sums (1,5 h at 24,15 €/h is
// stored as 36.224999999999994, and a sum of such products lands on either side of its half
// depending on the order of the additions), which this reading puts back on the decimal value.
const SIGNIFICANT_DIGITS = 13;
// Never fewer decimals than this, so that a large figure keeps the digits that decide its cents.
const MIN_DECIMALS = 4;

/** The value's decimal digits, read as above, and the power of ten of the first of them. */
function decimalDigits(magnitude: number): { digits: string; exponent: number } {
  const wholeDigits = Number(magnitude.toExponential().split("e")[1]) + 1;
  const significant = Math.min(101, Math.max(SIGNIFICANT_DIGITS, wholeDigits + MIN_DECIMALS));
  const [mantissa, exponentText] = magnitude.toExponential(significant - 1).split("e");
  return { digits: mantissa.replace(".", ""), exponent: Number(exponentText) };
}

/**
 * Rounds to two decimals, halves away from zero, on the decimal value: a stored 1.005 or
 * 36.224999999999994 rounds as the 1,005 or 36,225 a person would compute, not as the binary
 * value just below it.
 */
function roundToCents(value: number): Cents {
  const { digits, exponent } = decimalDigits(Math.abs(value));
  // Digits kept: the whole-number digits plus two decimals.
  const keep = exponent + 3;
  let cents: bigint;
  if (keep < 0) {
    cents = 0n;
  } else {
    const head = keep === 0 ? "0" : digits.slice(0, keep).padEnd(keep, "0");
    const next = digits.charAt(keep) || "0";
    cents = BigInt(head) + (next >= "5" ? 1n : 0n);
  }
  return {
    // A value that rounds to zero is shown without a sign.
    negative: value < 0 && cents > 0n,
    whole: (cents / 100n).toString(),
    fraction: (cents % 100n).toString().padStart(2, "0"),
  };
}

function nonFiniteText(value: number): string {
  if (Number.isNaN(value)) return "NaN";
  return value > 0 ? "∞" : "-∞";
}

/** 1234.5 gives "1.234,50": two decimals, "," as decimal mark, "." between thousands. */
export function formatDecimal(value: number): string {
  if (!Number.isFinite(value)) return nonFiniteText(value);
  const { negative, whole, fraction } = roundToCents(value);
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
  return `${negative ? "-" : ""}${grouped},${fraction}`;
}

/** As formatDecimal but without group separators (1234.5 gives "1234,50"): the text of an input field. */
export function formatDecimalUngrouped(value: number): string {
  if (!Number.isFinite(value)) return nonFiniteText(value);
  const { negative, whole, fraction } = roundToCents(value);
  return `${negative ? "-" : ""}${whole},${fraction}`;
}

/** Two decimals with a point and no group separators (8.5 gives "8.50"): the timesheet's sums. */
export function formatPointDecimal(value: number): string {
  if (!Number.isFinite(value)) return nonFiniteText(value);
  const { negative, whole, fraction } = roundToCents(value);
  return `${negative ? "-" : ""}${whole}.${fraction}`;
}

export function formatEuro(value: number): string {
  return `${formatDecimal(value)} €`;
}

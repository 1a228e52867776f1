// German number texts: amounts and hours with exactly two decimals, rates with the decimals they
// have; "," as decimal mark.

interface Rounded {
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
 * Rounds to the given number of decimals, halves away from zero, on the decimal value: a stored
 * 1.005 or 36.224999999999994 rounds as the 1,005 or 36,225 a person would compute, not as the
 * binary value just below it.
 */
function roundTo(value: number, decimals: number): Rounded {
  const { digits, exponent } = decimalDigits(Math.abs(value));
  // Digits kept: the whole-number digits plus the decimals.
  const keep = exponent + 1 + decimals;
  let units: bigint;
  if (keep < 0) {
    units = 0n;
  } else {
    const head = keep === 0 ? "0" : digits.slice(0, keep).padEnd(keep, "0");
    const next = digits.charAt(keep) || "0";
    units = BigInt(head) + (next >= "5" ? 1n : 0n);
  }
  const scale = 10n ** BigInt(decimals);
  return {
    // A value that rounds to zero is shown without a sign.
    negative: value < 0 && units > 0n,
    whole: (units / scale).toString(),
    fraction: (units % scale).toString().padStart(decimals, "0"),
  };
}

const roundToCents = (value: number) => roundTo(value, 2);

const grouped = (whole: string) => whole.replace(/\B(?=(\d{3})+(?!\d))/g, ".");

function nonFiniteText(value: number): string {
  if (Number.isNaN(value)) return "NaN";
  return value > 0 ? "∞" : "-∞";
}

/** 1234.5 gives "1.234,50": two decimals, "," as decimal mark, "." between thousands. */
export function formatDecimal(value: number): string {
  if (!Number.isFinite(value)) return nonFiniteText(value);
  const { negative, whole, fraction } = roundToCents(value);
  return `${negative ? "-" : ""}${grouped(whole)},${fraction}`;
}

// Rates are written with the decimals they have, from two up to this many.
const RATE_DECIMALS = 4;

const atLeastTwoDecimals = (fraction: string) => fraction.replace(/0+$/, "").padEnd(2, "0");

/**
 * A rate for reading: 12.5 gives "12,50", 33.335 gives "33,335", 1234.5678 gives "1.234,5678";
 * decimals beyond the fourth are rounded like amounts.
 */
export function formatRate(value: number): string {
  if (!Number.isFinite(value)) return nonFiniteText(value);
  const { negative, whole, fraction } = roundTo(value, RATE_DECIMALS);
  return `${negative ? "-" : ""}${grouped(whole)},${atLeastTwoDecimals(fraction)}`;
}

/**
 * A rate as the text of an input field: every decimal the number has (at least two), no group
 * separators, so that reading the text back gives the same number (12.5 gives "12,50", 33.335
 * gives "33,335", 1234.5 gives "1234,50").
 */
export function formatRateField(value: number): string {
  if (!Number.isFinite(value)) return nonFiniteText(value);
  // The shortest text that reads back as the same double, with its exponent written out.
  const [, intDigits, fracDigits = "", exponentText = "0"] = /^(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(
    String(Math.abs(value)),
  )!;
  const digits = intDigits + fracDigits;
  const point = intDigits.length + Number(exponentText);
  const whole = (point <= 0 ? "0" : digits.slice(0, point).padEnd(point, "0")).replace(/^0+(?=\d)/, "");
  const fraction = point < 0 ? "0".repeat(-point) + digits : digits.slice(Math.max(point, 0));
  const negative = value < 0 && /[1-9]/.test(digits);
  return `${negative ? "-" : ""}${whole},${atLeastTwoDecimals(fraction)}`;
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

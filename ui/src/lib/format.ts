// German number texts for amounts, rates and hours: exactly two decimals, "," as decimal mark.

interface Cents {
  negative: boolean;
  whole: string;
  fraction: string;
}

/**
 * Rounds to two decimals, halves away from zero. The rounding works on the shortest decimal text
 * that reads back as the value, so a stored 1.005 rounds as the 1.005 the user typed, not as the
 * binary value just below it.
 */
function roundToCents(value: number): Cents {
  const [mantissa, exponentText] = Math.abs(value).toExponential().split("e");
  const digits = mantissa.replace(".", "");
  // Digits kept: the whole-number digits plus two decimals.
  const keep = Number(exponentText) + 3;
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

export function formatEuro(value: number): string {
  return `${formatDecimal(value)} €`;
}

// Placeholder until German number formatting is built.
export function formatDecimal(value: number): string {
  return value.toFixed(2);
}

export function formatEuro(value: number): string {
  return `${formatDecimal(value)} €`;
}

// Placeholder until the page is built.
export function PayrollPage() {
  return <div>PayrollPage</div>;
}

// Placeholder until the page is built.
export function ReportsPage() {
  return <div>ReportsPage</div>;
}

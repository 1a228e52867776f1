// Placeholder until the page is built.
export function TimesheetPage() {
  return <div>TimesheetPage</div>;
}

// Placeholder until the page is built.
export function MasterDataPage() {
  return <div>MasterDataPage</div>;
}

/** The line a list card shows in place of its list: "Lade …" or its empty text. */
export function Placeholder({ text }: { text: string }) {
  return <div className="muted">{text}</div>;
}

import type { ReactNode } from "react";

/** A card of the master-data page: a heading with its subtitle, then the content. */
export function MdCard({ title, subtitle, children }: { title: string; subtitle: string; children: ReactNode }) {
  return (
    <div className="card md-card">
      <div className="md-card-head">
        <h2>{title}</h2>
        <div className="md-muted">{subtitle}</div>
      </div>
      {children}
    </div>
  );
}

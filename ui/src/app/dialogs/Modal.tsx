import { useId, type CSSProperties, type ReactNode } from "react";

interface ModalProps {
  title: string;
  /** Extra styles of the box (width limits, alignment). */
  boxStyle?: CSSProperties;
  children: ReactNode;
}

/** A full-window backdrop holding one dialog box with its heading. */
export function Modal({ title, boxStyle, children }: ModalProps) {
  const headingId = useId();
  return (
    <div className="modal-backdrop" role="dialog" aria-modal="true" aria-labelledby={headingId}>
      <div className="modal" style={boxStyle}>
        <h2 id={headingId} style={{ marginTop: 0 }}>
          {title}
        </h2>
        {children}
      </div>
    </div>
  );
}

export const actionRowStyle: CSSProperties = { display: "flex", gap: 8, flexWrap: "wrap" };

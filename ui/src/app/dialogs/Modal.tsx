import { useEffect, useEffectEvent, useId, useRef, type CSSProperties, type ReactNode } from "react";
import { holdFocusIn, releaseFocus } from "./focusTrap";

interface ModalProps {
  title: string;
  /** Extra styles of the box (width limits, alignment). */
  boxStyle?: CSSProperties;
  /** What Escape does; dialogs that require a choice give none, so Escape does nothing there. */
  onEscape?: () => void;
  children: ReactNode;
}

/**
 * A full-window backdrop holding one dialog box with its heading. While it is open it holds the
 * keyboard: the focus moves into the box, Tab and Shift+Tab stay inside it, and everything beside
 * it is made inert, so nothing behind the backdrop can be reached.
 */
export function Modal({ title, boxStyle, onEscape, children }: ModalProps) {
  const headingId = useId();
  const backdropRef = useRef<HTMLDivElement>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  // Read when Escape is pressed, so a dialog that re-renders with a new handler gets the new one.
  const escape = useEffectEvent(() => onEscape?.());

  useEffect(() => {
    const backdrop = backdropRef.current;
    const box = boxRef.current;
    if (!backdrop || !box) return;
    const hold = { backdrop, box, onEscape: () => escape() };
    holdFocusIn(hold);
    return () => releaseFocus(hold);
  }, []);

  return (
    <div className="modal-backdrop" role="dialog" aria-modal="true" aria-labelledby={headingId} ref={backdropRef}>
      <div className="modal" style={{ outline: "none", ...boxStyle }} ref={boxRef} tabIndex={-1}>
        <h2 id={headingId} style={{ marginTop: 0 }}>
          {title}
        </h2>
        {children}
      </div>
    </div>
  );
}

export const actionRowStyle: CSSProperties = { display: "flex", gap: 8, flexWrap: "wrap" };

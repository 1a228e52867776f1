import { useEffect, useRef, type FocusEvent, type KeyboardEvent } from "react";

interface OptionsMenuProps {
  open: boolean;
  supportEmailAddress: string;
  onToggle: () => void;
  onClose: () => void;
  onAbout: () => void;
  onCheckUpdates: () => void;
  onSupport: () => void;
}

/** The "..." menu at the right of the top bar. */
export function OptionsMenu(props: OptionsMenuProps) {
  const { open, onClose } = props;
  const containerRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    // Any mouse press outside the menu closes it; presses inside are the menu's own business.
    function onMouseDown(event: MouseEvent) {
      const container = containerRef.current;
      if (container && !container.contains(event.target as Node)) onClose();
    }
    document.addEventListener("mousedown", onMouseDown);
    return () => document.removeEventListener("mousedown", onMouseDown);
  }, [onClose]);

  function choose(action: () => void) {
    return () => {
      // The item goes away with the menu; the focus stays on the menu's button, not on nothing.
      buttonRef.current?.focus();
      onClose();
      action();
    };
  }

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.key !== "Escape" || !open) return;
    event.preventDefault();
    onClose();
    buttonRef.current?.focus();
  }

  // Tabbing out of the menu closes it. A blur towards nothing (a press on the page, the window
  // losing focus) is left to the mouse-press listener, so a press on an item still reaches it.
  function onBlur(event: FocusEvent<HTMLDivElement>) {
    const next = event.relatedTarget;
    if (open && next instanceof Node && !event.currentTarget.contains(next)) onClose();
  }

  return (
    <div className="kebab-menu-container" ref={containerRef} onKeyDown={onKeyDown} onBlur={onBlur}>
      <button
        ref={buttonRef}
        type="button"
        className="kebab-menu-btn"
        title="Optionen"
        style={{ fontSize: "1.2rem", fontWeight: "bold" }}
        aria-expanded={open}
        aria-haspopup="true"
        onClick={props.onToggle}
      >
        ...
      </button>
      {open && (
        <div className="kebab-dropdown" role="menu">
          <button type="button" role="menuitem" onClick={choose(props.onAbout)}>
            Über Hourloom
          </button>
          <button type="button" role="menuitem" onClick={choose(props.onCheckUpdates)}>
            Auf Updates prüfen...
          </button>
          <button type="button" role="menuitem" onClick={choose(props.onSupport)}>
            Support: {props.supportEmailAddress}
          </button>
        </div>
      )}
    </div>
  );
}

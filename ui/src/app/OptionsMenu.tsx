import { useEffect, useRef } from "react";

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
      onClose();
      action();
    };
  }

  return (
    <div className="kebab-menu-container" ref={containerRef}>
      <button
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

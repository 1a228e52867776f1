import { useEffect, useRef, type FocusEvent, type KeyboardEvent } from "react";

interface OptionsMenuProps {
  open: boolean;
  supportEmailAddress: string;
  onToggle: () => void;
  onClose: () => void;
  onOpen: () => void;
  onAbout: () => void;
  onCheckUpdates: () => void;
  onSupport: () => void;
}

/** Where the arrow keys, Home and End move the focus among the menu's items. */
function itemAfter(key: string, current: number, count: number): number | null {
  switch (key) {
    case "ArrowDown":
      return current < 0 ? 0 : (current + 1) % count;
    case "ArrowUp":
      return current < 0 ? count - 1 : (current - 1 + count) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

function itemsOf(menu: HTMLElement | null): HTMLElement[] {
  return Array.from(menu?.querySelectorAll<HTMLElement>("[role='menuitem']") ?? []);
}

function focusEnd(menu: HTMLElement | null, which: "first" | "last") {
  const items = itemsOf(menu);
  items[which === "first" ? 0 : items.length - 1]?.focus();
}

/** The "..." menu at the right of the top bar, worked like a menu: arrows, Home, End, Escape. */
export function OptionsMenu(props: OptionsMenuProps) {
  const { open, onClose, onOpen } = props;
  const containerRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  // The item to focus once the menu has opened from the keyboard on the button.
  const focusOnOpen = useRef<"first" | "last" | null>(null);

  useEffect(() => {
    // Any mouse press outside the menu closes it; presses inside are the menu's own business.
    function onMouseDown(event: MouseEvent) {
      const container = containerRef.current;
      if (container && !container.contains(event.target as Node)) onClose();
    }
    document.addEventListener("mousedown", onMouseDown);
    return () => document.removeEventListener("mousedown", onMouseDown);
  }, [onClose]);

  useEffect(() => {
    const which = focusOnOpen.current;
    focusOnOpen.current = null;
    if (open && which !== null) focusEnd(menuRef.current, which);
  }, [open]);

  function focusButton() {
    const button = buttonRef.current;
    if (!button) return;
    button.focus();
    // The page may have scrolled while the menu was open; the focus must be where the user sees it.
    button.scrollIntoView({ block: "nearest", inline: "nearest" });
  }

  function choose(action: () => void) {
    return () => {
      // The item goes away with the menu; the focus stays on the menu's button, not on nothing.
      buttonRef.current?.focus();
      onClose();
      action();
    };
  }

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.key === "Escape") {
      if (!open) return;
      event.preventDefault();
      onClose();
      focusButton();
      return;
    }
    const onButton = event.target === buttonRef.current;
    if (onButton && (event.key === "ArrowDown" || event.key === "ArrowUp")) {
      event.preventDefault();
      const which = event.key === "ArrowDown" ? "first" : "last";
      if (open) {
        focusEnd(menuRef.current, which);
      } else {
        focusOnOpen.current = which;
        onOpen();
      }
      return;
    }
    if (!open || onButton) return;
    const items = itemsOf(menuRef.current);
    const next = itemAfter(event.key, items.indexOf(event.target as HTMLElement), items.length);
    if (next === null) return;
    // Handled here, so the arrows do not scroll the page behind the menu.
    event.preventDefault();
    items[next]?.focus();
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
        <div className="kebab-dropdown" role="menu" ref={menuRef}>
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

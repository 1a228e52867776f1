// Keeps the keyboard inside the topmost open dialog. Dialogs can stack (the about dialog over
// another), so only the last one opened holds the focus, and closing it hands the hold back.

export interface FocusHold {
  backdrop: HTMLElement;
  box: HTMLElement;
  onEscape: () => void;
}

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

const holds: FocusHold[] = [];
// Elements this module made inert, with the state they had before.
const madeInert = new Map<Element, boolean>();
const returnFocusTo = new Map<FocusHold, Element | null>();

function top(): FocusHold | undefined {
  return holds[holds.length - 1];
}

function focusables(box: HTMLElement): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE));
}

function focusInto(hold: FocusHold, last = false) {
  const candidates = focusables(hold.box);
  const target = (last ? candidates[candidates.length - 1] : candidates[0]) ?? hold.box;
  target.focus();
}

/** Everything beside the topmost backdrop is inert: no focus, no clicks, hidden from assistive technology. */
function applyInert() {
  for (const [element, wasInert] of madeInert) element.toggleAttribute("inert", wasInert);
  madeInert.clear();
  const hold = top();
  const parent = hold?.backdrop.parentElement;
  if (!hold || !parent) return;
  for (const sibling of Array.from(parent.children)) {
    if (sibling === hold.backdrop) continue;
    madeInert.set(sibling, sibling.hasAttribute("inert"));
    sibling.setAttribute("inert", "");
  }
}

/**
 * Tab or Shift+Tab. WebKitGTK names Shift+Tab (the keysym ISO_Left_Tab) "Unidentified", so the
 * key's position and legacy code are asked too.
 */
export function isTabKey(event: KeyboardEvent): boolean {
  return event.key === "Tab" || event.code === "Tab" || event.keyCode === 9;
}

function onKeyDown(event: KeyboardEvent) {
  const hold = top();
  if (!hold) return;
  if (event.key === "Escape") {
    event.preventDefault();
    event.stopPropagation();
    hold.onEscape();
    return;
  }
  if (!isTabKey(event)) return;
  event.preventDefault();
  const candidates = focusables(hold.box);
  if (candidates.length === 0) {
    hold.box.focus();
    return;
  }
  const index = candidates.indexOf(document.activeElement as HTMLElement);
  const step = event.shiftKey ? -1 : 1;
  // From outside the list (the box itself, or nowhere) Tab enters at the start, Shift+Tab at the end.
  const next =
    index < 0 ? (event.shiftKey ? candidates.length - 1 : 0) : (index + step + candidates.length) % candidates.length;
  candidates[next].focus();
}

/**
 * A press on the backdrop or on the dialog's text would take the focus off its button (to the
 * page, or to the box), and Enter would then do nothing: such a press keeps the focus where it is.
 */
function onMouseDown(event: MouseEvent) {
  const hold = top();
  if (!hold || !(event.target instanceof Element) || !hold.backdrop.contains(event.target)) return;
  const control = event.target.closest(FOCUSABLE);
  if (!control || !hold.box.contains(control)) event.preventDefault();
}

function onFocusIn(event: FocusEvent) {
  const hold = top();
  if (hold && event.target instanceof Node && !hold.backdrop.contains(event.target)) focusInto(hold);
}

export function holdFocusIn(hold: FocusHold) {
  if (holds.length === 0) {
    document.addEventListener("keydown", onKeyDown, true);
    document.addEventListener("focusin", onFocusIn, true);
    document.addEventListener("mousedown", onMouseDown, true);
  }
  returnFocusTo.set(hold, document.activeElement);
  holds.push(hold);
  applyInert();
  focusInto(hold);
}

export function releaseFocus(hold: FocusHold) {
  const index = holds.indexOf(hold);
  if (index < 0) return;
  const wasTop = index === holds.length - 1;
  holds.splice(index, 1);
  const previous = returnFocusTo.get(hold);
  returnFocusTo.delete(hold);
  applyInert();
  if (holds.length === 0) {
    document.removeEventListener("keydown", onKeyDown, true);
    document.removeEventListener("focusin", onFocusIn, true);
    document.removeEventListener("mousedown", onMouseDown, true);
  }
  if (!wasTop) return;
  const next = top();
  if (next) focusInto(next);
  else if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
}

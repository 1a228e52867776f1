// Keeps unsaved input of the week from being lost by a choice, a link, an address change or unload.

import { useEffect, type RefObject } from "react";
import { watchUnsavedInput } from "../../app/frameState";
import { confirmDialog } from "../../lib/bridge";
import { confirm } from "../../lib/notices";
import { LEAVE_QUESTION, LEAVE_TITLE } from "./texts";

/** Whether the user may leave the week on screen; asks only when there is unsaved input. */
export async function confirmLeave(dirty: boolean): Promise<boolean> {
  if (!dirty) return true;
  try {
    // Enter on the question must not discard the input: the safe answer is its default.
    return await confirmDialog(LEAVE_QUESTION, { title: LEAVE_TITLE, kind: "warning", destructive: true });
  } catch {
    // Without the native dialog the page's own question still protects the input.
    return confirm(LEAVE_QUESTION, { destructive: true });
  }
}

function inPageLink(target: EventTarget | null): string | null {
  for (let node = target instanceof Node ? target : null; node; node = node.parentNode) {
    if (node instanceof Element) {
      const href = node.getAttribute("href");
      if (href !== null && href.startsWith("#")) return href;
    }
  }
  return null;
}

function ask(dirty: RefObject<boolean>, onYes: () => void): void {
  confirmLeave(dirty.current)
    .then((yes) => {
      if (yes) onYes();
    })
    .catch((error) => console.error(error));
}

// The router also listens for address changes on the window, and the window calls its listeners in
// the order they were added (capture or not). Only a listener added before the router's can keep a
// change from reaching it, so one is added when this module loads, before the page is rendered,
// and hands each change to the guard of the page on screen.
let addressGuard: ((event: Event) => void) | null = null;

declare global {
  interface Window {
    /** Asked by the desktop window before it closes: whether it may close. */
    __HOURLOOM_MAY_CLOSE__?: () => Promise<boolean>;
  }
}

function onAnyAddressChange(event: Event) {
  addressGuard?.(event);
}

window.addEventListener("popstate", onAnyAddressChange, true);
window.addEventListener("hashchange", onAnyAddressChange, true);

/**
 * Guards in-page links, other changes of the address after "#", a change of the database in use
 * and unload while `dirty` is set.
 * Listens only while the page is mounted.
 */
export function useLeaveGuard(dirty: RefObject<boolean>): void {
  useEffect(() => {
    // The last address the guard accepted; its own changes to it are never asked about again.
    let remembered = window.location.hash;

    const go = (address: string) => {
      remembered = address;
      window.location.hash = address;
    };

    // Capture phase on the document: seen before the router's own link handling.
    const onClick = (event: MouseEvent) => {
      if (!dirty.current) return;
      const address = inPageLink(event.target);
      if (address === null) return;
      event.preventDefault();
      event.stopPropagation();
      if (address === window.location.hash) return;
      ask(dirty, () => go(address));
    };

    // Runs before the router's listener, which therefore never sees a change that is undone here.
    const onAddressChange = (event: Event) => {
      const address = window.location.hash;
      if (address === remembered) return;
      if (!dirty.current) {
        remembered = address;
        return;
      }
      event.stopImmediatePropagation();
      remembered = remembered || "#/";
      window.location.hash = remembered;
      ask(dirty, () => go(address));
    };

    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (!dirty.current) return;
      event.preventDefault();
      // Older engines only ask when a return value is set.
      event.returnValue = "";
    };

    // Closing the window ends the page without an unload question, so the window asks here first.
    const mayClose = () => confirmLeave(dirty.current);

    // Another database in use strands the input: it could only be saved into the wrong file.
    const mayChangeDatabase = async () => {
      const yes = await confirmLeave(dirty.current);
      if (yes) dirty.current = false;
      return yes;
    };

    document.addEventListener("click", onClick, true);
    addressGuard = onAddressChange;
    window.addEventListener("beforeunload", onBeforeUnload);
    window.__HOURLOOM_MAY_CLOSE__ = mayClose;
    const stopWatching = watchUnsavedInput(mayChangeDatabase);
    return () => {
      stopWatching();
      document.removeEventListener("click", onClick, true);
      if (addressGuard === onAddressChange) addressGuard = null;
      window.removeEventListener("beforeunload", onBeforeUnload);
      if (window.__HOURLOOM_MAY_CLOSE__ === mayClose) delete window.__HOURLOOM_MAY_CLOSE__;
    };
  }, [dirty]);
}

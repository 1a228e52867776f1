import { useLayoutEffect, useRef } from "react";

/**
 * For a button that is disabled while its action runs (a native file dialog, a command): the
 * engine takes the focus off a disabled button and leaves nothing focused, so the keyboard would
 * be lost once the dialog is closed. The focus comes back to the button when it is enabled again,
 * provided it had the focus when it was disabled and nothing else has taken it since.
 */
export function useFocusReturn(disabled: boolean) {
  const ref = useRef<HTMLButtonElement>(null);
  const hadFocus = useRef(false);

  // A layout effect runs right after the attribute changed, before the engine moves the focus.
  useLayoutEffect(() => {
    const button = ref.current;
    if (!button) return;
    if (disabled) {
      hadFocus.current = document.activeElement === button;
      return;
    }
    if (!hadFocus.current) return;
    hadFocus.current = false;
    const focused = document.activeElement;
    if (button.isConnected && (focused === null || focused === document.body)) button.focus();
  }, [disabled]);

  return ref;
}

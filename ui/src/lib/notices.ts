// The page's notices. The shell replaces window.alert (shows a native message, returns at once)
// and window.confirm (returns a promise of the answer); these wrappers keep callers honest about
// both: never wait for an alert, always wait for a confirm.

export interface ConfirmOptions {
  /** Confirming destroys something: the shell makes the safe answer the default button. */
  destructive?: boolean;
}

// The shell's confirm takes these as its second argument; a browser's own ignores it.
type ShellConfirm = (text: string, options?: ConfirmOptions) => boolean | Promise<boolean>;

export function alert(text: string): void {
  window.alert(text);
}

export async function confirm(text: string, options?: ConfirmOptions): Promise<boolean> {
  const answer = options === undefined ? window.confirm(text) : (window.confirm as ShellConfirm)(text, options);
  return (await answer) === true;
}

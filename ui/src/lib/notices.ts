// The page's notices. The shell replaces window.alert (shows a native message, returns at once)
// and window.confirm (returns a promise of the answer); these wrappers keep callers honest about
// both: never wait for an alert, always wait for a confirm.

export function alert(text: string): void {
  window.alert(text);
}

export async function confirm(text: string): Promise<boolean> {
  const answer: boolean | Promise<boolean> = window.confirm(text);
  return (await answer) === true;
}

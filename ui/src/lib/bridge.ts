// The page's only way to the native side: every call goes through the invoke function that the
// shell (or the browser test harness) injects as window.__HOURLOOM__.

export type CommandArgs = Record<string, unknown> | Uint8Array;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface HourloomBridge {
  invoke(cmd: string, args?: CommandArgs, options?: InvokeOptions): Promise<unknown>;
}

declare global {
  interface Window {
    __HOURLOOM__?: HourloomBridge;
  }
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type DialogKind = "warning" | "error";

export interface MessageDialogOptions {
  title?: string;
  kind?: DialogKind;
  okLabel?: string;
}

export interface ConfirmDialogOptions extends MessageDialogOptions {
  cancelLabel?: string;
  /** Confirming destroys something (input, records): the safe answer is the default button. */
  destructive?: boolean;
}

const BRIDGE_MISSING = "Die Verbindung zum Programm ist nicht verfügbar.";

/** Sends a command (or an extension operation) and resolves with its decoded JSON reply. */
export function invokeCommand<T = unknown>(cmd: string, args: CommandArgs = {}, options?: InvokeOptions): Promise<T> {
  const bridge = window.__HOURLOOM__;
  if (!bridge) return Promise.reject(BRIDGE_MISSING);
  try {
    const reply = options === undefined ? bridge.invoke(cmd, args) : bridge.invoke(cmd, args, options);
    return Promise.resolve(reply) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Copies the members that are set; the native side must never see `undefined` members. */
function definedMembers<T extends object>(record: T): Partial<T> {
  const out: Partial<T> = {};
  for (const key of Object.keys(record) as (keyof T)[]) {
    if (record[key] !== undefined) out[key] = record[key];
  }
  return out;
}

function dialogOptions<T extends MessageDialogOptions>(options: string | T | undefined): Partial<T> {
  if (typeof options === "string") return { title: options } as Partial<T>;
  return options ?? {};
}

/** Native save dialog: the chosen path, or null when the user cancels. */
export async function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  const sent = Object.freeze(definedMembers(options));
  const path = await invokeCommand<string | null>("dialog|save", { options: sent });
  return path ?? null;
}

/** Native message dialog; settles when the user closes it. */
export async function messageDialog(message: string, options?: string | MessageDialogOptions): Promise<void> {
  const { title, kind, okLabel } = dialogOptions(options);
  await invokeCommand(
    "dialog|message",
    definedMembers({ message: String(message), title, kind, okButtonLabel: okLabel }),
  );
}

/** Native yes/no question: true only when the user confirms. */
export async function confirmDialog(message: string, options?: string | ConfirmDialogOptions): Promise<boolean> {
  const { title, kind, okLabel, cancelLabel, destructive } = dialogOptions(options);
  const answer = await invokeCommand(
    "dialog|confirm",
    definedMembers({
      message: String(message),
      title,
      kind,
      okButtonLabel: okLabel,
      cancelButtonLabel: cancelLabel,
      destructive: destructive === true ? true : undefined,
    }),
  );
  return answer === true;
}

/** Hands a URL to the system's default handler (mail program, browser). */
export async function openUrl(url: string, withProgram?: string): Promise<void> {
  await invokeCommand("opener|open_url", definedMembers({ url, with: withProgram }));
}

/** Writes `text` as UTF-8, as the whole content of the file at `path` (a path saveDialog returned). */
export async function saveTextFile(path: string, text: string): Promise<void> {
  const bytes = new TextEncoder().encode(text);
  await invokeCommand("fs|write_text_file", bytes, {
    headers: { path: encodeURIComponent(path) },
  });
}

import type { CommandArgs, HourloomBridge, InvokeOptions } from "../lib/bridge";

export interface RecordedCall {
  cmd: string;
  args: CommandArgs | undefined;
  options: InvokeOptions | undefined;
  argCount: number;
}

type Handler = (args: CommandArgs | undefined, options: InvokeOptions | undefined) => unknown;

/**
 * A stand-in for the injected window.__HOURLOOM__: records every call and answers from a table of
 * handlers. A handler's return value resolves the call; a thrown value rejects it; an unknown
 * name rejects with the shell's own text.
 */
export function installFakeBridge(handlers: Record<string, Handler> = {}) {
  const calls: RecordedCall[] = [];
  const bridge: HourloomBridge = {
    invoke(cmd: string, ...rest: unknown[]) {
      const [args, options] = rest as [CommandArgs | undefined, InvokeOptions | undefined];
      calls.push({ cmd, args, options, argCount: rest.length + 1 });
      const handler = handlers[cmd];
      if (!handler) return Promise.reject(`Command ${cmd} not found`);
      try {
        return Promise.resolve(handler(args, options));
      } catch (error) {
        return Promise.reject(error);
      }
    },
  };
  window.__HOURLOOM__ = bridge;
  return {
    calls,
    handlers,
    names: () => calls.map((c) => c.cmd),
  };
}

/** A handler for fs|write_text_file that keeps each written file's bytes and decoded path. */
export function recordWrites() {
  const written: { bytes: Uint8Array; path: string }[] = [];
  const write = (args: unknown, options: unknown) => {
    const headers = (options as InvokeOptions | undefined)?.headers;
    written.push({ bytes: args as Uint8Array, path: decodeURIComponent(headers?.path ?? "") });
    return null;
  };
  return { written, write };
}

/** A promise whose settling the test controls. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

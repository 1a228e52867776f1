// The browser test harness: the real page (served from the embedded asset table through
// hourloom-ipc) in Debian's Chromium, with a test bridge that forwards program commands to a real
// hourloom-ipc on a scratch folder and plays the dialog, file and opener extensions.
import { spawn } from "node:child_process";
import fs from "node:fs/promises";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { after, afterEach, before } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "..", "..");
export const ipcPath = process.env.HOURLOOM_IPC ?? path.join(repoRoot, "build", "release", "tools", "hourloom-ipc");
export const artifactsDir = process.env.HOURLOOM_E2E_ARTIFACTS ?? path.join(repoRoot, "build", "artifacts", "e2e");

const openerSchemes = ["mailto:", "tel:", "http:", "https:"];
// Port 9 (discard) on loopback: nothing listens, so a request sent there fails at once.
const deadProxy = "http://127.0.0.1:9";

// The per-user application data folder the command host uses under a scratch home.
const appDataDirOf = (home) => path.join(home, "data", "com.user.hourloom");

// One hourloom-ipc process: one JSON line in, one JSON line out, in order.
class IpcHost {
  constructor(home) {
    this.pending = [];
    this.child = spawn(ipcPath, [], {
      env: {
        ...process.env,
        HOME: home,
        XDG_DATA_HOME: path.join(home, "data"),
        XDG_CONFIG_HOME: path.join(home, "config"),
        TMPDIR: path.join(home, "tmp"),
        // Whatever the host fetches beyond loopback goes to a dead loopback proxy, never to DNS.
        http_proxy: deadProxy,
        https_proxy: deadProxy,
        HTTPS_PROXY: deadProxy,
        no_proxy: "127.0.0.1,localhost",
        NO_PROXY: "127.0.0.1,localhost",
      },
      stdio: ["pipe", "pipe", "inherit"],
    });
    this.exited = new Promise((resolve) => this.child.on("exit", (code) => resolve(code)));
    readline.createInterface({ input: this.child.stdout }).on("line", (line) => {
      const next = this.pending.shift();
      if (next) next(JSON.parse(line));
    });
  }

  // Resolves with {ok: reply} or {err: text}; never resolves when the host ends without a reply.
  request(message) {
    return new Promise((resolve) => {
      this.pending.push(resolve);
      this.child.stdin.write(JSON.stringify(message) + "\n");
    });
  }

  async stop() {
    if (this.child.exitCode === null) {
      this.child.stdin.end();
      await this.exited;
    }
  }
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.HOURLOOM_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // Tests talk to loopback only: no other name resolves (routes a test plays are not fetched).
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    ],
  });
}

// The page-side bridge; mirrors what the desktop shell injects.
function bridgeScript() {
  const host = (cmd, payload) => window.__hourloomHost(cmd, payload);
  window.__hourloomSettled = {};
  window.__HOURLOOM__ = {
    invoke(cmd, args = {}, options) {
      const isBytes = args instanceof Uint8Array || args instanceof ArrayBuffer;
      const payload = isBytes ? { bytes: Array.from(new Uint8Array(args)), options } : { args, options };
      return host(cmd, payload).then((reply) => {
        // Counted before the page's own handlers run; see Harness.settled.
        window.__hourloomSettled[cmd] = (window.__hourloomSettled[cmd] ?? 0) + 1;
        if ("err" in reply) throw reply.err;
        return reply.ok;
      });
    },
  };
  window.alert = (message) => {
    window.__HOURLOOM__.invoke("dialog|message", { message: String(message) });
  };
  window.confirm = (message, options) =>
    window.__HOURLOOM__.invoke("dialog|confirm", {
      message: String(message),
      ...(options?.destructive === true ? { destructive: true } : {}),
    });
}

// The Chromium of the running spec file, and the harnesses its current test has started.
let sharedBrowser;
const running = new Set();

// The set-up every spec file shares: one Chromium for the file's tests, and whatever harness a
// test started stopped after it (its program host ended, its scratch folder removed).
export function useBrowserHarness() {
  before(async () => {
    sharedBrowser = await launchBrowser();
  });
  after(async () => {
    await sharedBrowser?.close();
    sharedBrowser = undefined;
  });
  afterEach(async () => {
    const started = [...running];
    running.clear();
    for (const harness of started) await harness.stop();
  });
}

export class Harness {
  static async start({ settings, withDocuments = true } = {}) {
    const home = await fs.mkdtemp(path.join(os.tmpdir(), "hourloom-e2e-"));
    await fs.mkdir(path.join(home, "config"), { recursive: true });
    await fs.mkdir(path.join(home, "tmp"), { recursive: true });
    if (withDocuments) {
      await fs.writeFile(path.join(home, "config", "user-dirs.dirs"), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
    }
    // The settings go in place before the command host starts: it reads them once, at its start.
    if (settings !== undefined) {
      await fs.mkdir(appDataDirOf(home), { recursive: true });
      await fs.writeFile(path.join(appDataDirOf(home), "settings.json"), settings);
    }
    const harness = new Harness(home);
    running.add(harness);
    await harness.#listen();
    return harness;
  }

  constructor(home) {
    this.home = home;
    this.appDataDir = appDataDirOf(home);
    this.settingsFile = path.join(this.appDataDir, "settings.json");
    this.defaultDbPath = path.join(home, "Documents", "Hourloom", "hourloom.sqlite3");
    this.ipc = new IpcHost(home);
    this.saveAnswers = [];
    this.confirmAnswers = [];
    this.saveRequests = [];
    this.confirmRequests = [];
    this.messages = [];
    this.openedUrls = [];
    this.writtenFiles = [];
    this.commands = [];
    this.writablePaths = new Set();
    // Milliseconds to hold back the reply of a command, by name (to see intermediate views).
    this.delays = {};
    // By command name: turns the arguments the page sent (recorded in `commands` as sent) into
    // those the host gets, e.g. to point an address at a loopback server.
    this.hostArgs = {};
  }

  async #listen() {
    this.server = http.createServer((req, res) => this.#serveAsset(req, res));
    await new Promise((resolve) => this.server.listen(0, "127.0.0.1", resolve));
    this.url = `http://127.0.0.1:${this.server.address().port}/`;
  }

  async #serveAsset(req, res) {
    const pathname = new URL(req.url, this.url).pathname;
    const reply = await this.ipc.request({ asset: pathname });
    if (!reply.ok) {
      res.writeHead(404).end(reply.err ?? "not found");
      return;
    }
    res.writeHead(200, { "content-type": reply.ok.content_type });
    res.end(Buffer.from(reply.ok.base64, "base64"));
  }

  // Answers for the next save dialogs (a path, or null for cancel) and confirm dialogs.
  queueSave(...answers) {
    this.saveAnswers.push(...answers);
  }
  queueConfirm(...answers) {
    this.confirmAnswers.push(...answers);
  }

  // A program command sent straight to the native side (seeding and checks).
  async command(cmd, args = {}) {
    const reply = await this.ipc.request({ cmd, args });
    if ("err" in reply) throw new Error(reply.err);
    return reply.ok;
  }

  async #extension(cmd, payload) {
    const args = payload.args ?? {};
    switch (cmd) {
      case "dialog|save": {
        this.saveRequests.push(args.options ?? {});
        const answer = this.saveAnswers.length ? this.saveAnswers.shift() : null;
        if (answer !== null) this.writablePaths.add(answer);
        return { ok: answer };
      }
      case "dialog|confirm": {
        this.confirmRequests.push(args);
        return { ok: this.confirmAnswers.length ? this.confirmAnswers.shift() : false };
      }
      case "dialog|message":
        this.messages.push(args);
        return { ok: null };
      case "opener|open_url": {
        const scheme = String(args.url)
          .match(/^[a-z][a-z0-9+.-]*:/i)?.[0]
          ?.toLowerCase();
        if (!openerSchemes.includes(scheme)) return { err: `URL ${args.url} is not allowed` };
        this.openedUrls.push(args.url);
        return { ok: null };
      }
      case "fs|write_text_file": {
        const target = decodeURIComponent(payload.options?.headers?.path ?? "");
        if (!this.writablePaths.has(target)) return { err: `path ${target} is not allowed` };
        try {
          await fs.writeFile(target, Buffer.from(payload.bytes ?? []));
        } catch (error) {
          return { err: error.message };
        }
        this.writtenFiles.push(target);
        return { ok: null };
      }
      default:
        return { err: `operation ${cmd} is not allowed` };
    }
  }

  async #handle(cmd, payload) {
    if (cmd.includes("|")) return this.#extension(cmd, payload);
    this.commands.push({ cmd, args: payload.args });
    if (this.delays[cmd]) await new Promise((resolve) => setTimeout(resolve, this.delays[cmd]));
    if (payload.bytes) {
      return this.ipc.request({ cmd, bytes: Buffer.from(payload.bytes).toString("base64") });
    }
    const args = payload.args ?? {};
    return this.ipc.request({ cmd, args: this.hostArgs[cmd] ? this.hostArgs[cmd](args) : args });
  }

  // Waits until the page has had `count` replies to `cmd` in all, and has acted on them: the page's
  // handlers run in the same turn as the reply, before this check can run in the page.
  async settled(page, cmd, count) {
    await page.waitForFunction(([name, n]) => (window.__hourloomSettled[name] ?? 0) >= n, [cmd, count], {
      polling: 25,
      timeout: 5000,
    });
  }

  async newPage({ viewport = { width: 1200, height: 800 } } = {}) {
    const browser = sharedBrowser;
    const context = await browser.newContext({ viewport });
    await context.exposeBinding("__hourloomHost", (_source, cmd, payload) => this.#handle(cmd, payload));
    await context.addInitScript(bridgeScript);
    const page = await context.newPage();
    page.on("pageerror", (error) => console.error("page error:", error));
    return page;
  }

  // A new page on the route, its clock standing at `time`.
  async openAt(route, time) {
    const page = await this.newPage();
    await page.clock.setFixedTime(time);
    await page.goto(this.url + route);
    return page;
  }

  // Waits until a message dialog with this text (exactly, or matching a RegExp) has been shown.
  async waitForMessage(expected, timeout = 5000) {
    const matches = (m) => (expected instanceof RegExp ? expected.test(m.message) : m.message === expected);
    const found = await waitFor(() => this.messages.find(matches), timeout);
    if (!found) {
      throw new Error(`no message ${expected}; messages: ${JSON.stringify(this.messages.map((m) => m.message))}`);
    }
    return found;
  }

  async stop() {
    running.delete(this);
    this.server.closeAllConnections();
    await new Promise((resolve) => this.server.close(resolve));
    await this.ipc.stop();
    await fs.rm(this.home, { recursive: true, force: true });
  }
}

// An HTTP server on 127.0.0.1 for the duration of a test: `handler(req, res)` answers, `requests`
// records method and path of each request, `url` is its origin.
export async function startLoopbackServer(handler) {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push({ method: req.method, path: req.url });
    handler(req, res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

export async function waitFor(predicate, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// The cells' texts of each row of the table with this accessible name, header row first.
export function cellTexts(page, tableName) {
  return page
    .getByRole("table", { name: tableName })
    .getByRole("row")
    .evaluateAll((rows) => rows.map((row) => [...row.querySelectorAll("[role=cell]")].map((cell) => cell.textContent)));
}

export async function screenshot(page, name) {
  await fs.mkdir(artifactsDir, { recursive: true });
  const file = path.join(artifactsDir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// Presses "Drucken" on the payroll page and gives the print window, loaded, with printing stubbed.
export async function openPrintView(page) {
  await page.context().addInitScript(() => {
    window.print = () => {};
  });
  const popupOpened = page.waitForEvent("popup");
  await page.getByRole("button", { name: "Drucken" }).click();
  const popup = await popupOpened;
  await popup.waitForLoadState();
  return popup;
}

// Elements whose content is wider than their box (sideways scrolling or a cut text).
export function overflowing(page, selector) {
  return page.evaluate(
    (sel) =>
      [...document.querySelectorAll(sel)]
        .filter((el) => el.scrollWidth > el.clientWidth)
        .map((el) => ({ text: el.textContent.slice(0, 60), box: el.clientWidth, content: el.scrollWidth })),
    selector,
  );
}

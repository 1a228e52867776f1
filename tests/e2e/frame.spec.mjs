// The application frame in Chromium against the real native side.
import assert from "node:assert/strict";
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, screenshot, startLoopbackServer, waitFor, useBrowserHarness } from "./harness.mjs";

const updateServer = "https://downloads.hourloom.example";

let harness;
useBrowserHarness();

const heading = (page, name) => page.getByRole("heading", { name });

// The version the native side answers, from project() in CMakeLists.txt; every version these
// flows name is built from it.
const runningVersion = () => harness.command("get_app_version");
const versionParts = (version) => version.split(".").map(Number);

// The next minor release: newer by number and as text.
function nextMinor(version) {
  const [major, minor] = versionParts(version);
  return `${major}.${minor + 1}.0`;
}

// Newer by number but lower as text (a part 10 where the running one has 2): one part raised to
// the smallest number with one more digit, the parts after it 0. Where no part allows that (each
// is 0, 1, 10, 100 …), the minor is raised all the same and the offer differs only by its longer part.
function newerByNumberOnly(version) {
  const parts = versionParts(version);
  const raised = (at) => parts.map((part, i) => (i < at ? part : i === at ? 10 ** String(part).length : 0)).join(".");
  return [1, 2, 0].map(raised).find((offer) => offer < version) ?? raised(1);
}

// A database that is already chosen: no first start, the file database in use.
async function startConfigured(settingsPath) {
  const h = await Harness.start({ settings: JSON.stringify({ db_path: settingsPath }) });
  return h;
}

describe("start-up", () => {
  it("shows the checking view, then the first-start dialog; confirming the default shows the pages", async () => {
    harness = await Harness.start();
    harness.delays.is_first_start = 400;
    const page = await harness.newPage();
    await page.goto(harness.url);
    await heading(page, "Prüfe Datenbank …").waitFor();
    await heading(page, "Willkommen beim Hourloom!").waitFor();
    await screenshot(page, "frame-first-start");
    assert.deepEqual(
      harness.commands.map((c) => c.cmd),
      ["get_app_version", "is_first_start", "debug_db_info"],
    );
    await page.getByRole("button", { name: "Standardpfad bestätigen" }).click();
    await page.getByRole("link", { name: "Eingabe" }).waitFor();
    await waitFor(() => fs.stat(harness.settingsFile).catch(() => null));
    const settings = JSON.parse(await fs.readFile(harness.settingsFile, "utf8"));
    assert.equal(settings.db_path, harness.defaultDbPath);
    await heading(page, "Willkommen beim Hourloom!").waitFor({ state: "detached" });
    await screenshot(page, "frame-timesheet-page");
  });

  it("switches to a file chosen in the save dialog on first start", async () => {
    harness = await Harness.start();
    const chosen = path.join(harness.home, "usb stick", "firma.sqlite3");
    await fs.mkdir(path.dirname(chosen), { recursive: true });
    harness.queueSave(chosen);
    const page = await harness.newPage();
    await page.goto(harness.url);
    await page.getByRole("button", { name: "Anderen Speicherort wählen …" }).click();
    await heading(page, "Willkommen beim Hourloom!").waitFor({ state: "detached" });
    const info = await harness.command("debug_db_info");
    assert.equal(info.db_path, chosen);
    assert.equal(info.using_fallback, false);
    assert.deepEqual(harness.saveRequests[0], {
      title: "Datenbank speichern/auswählen …",
      defaultPath: "hourloom.sqlite3",
      filters: [{ name: "SQLite DB", extensions: ["sqlite3", "db", "sqlite"] }],
    });
    assert.deepEqual(harness.messages, []);
  });

  it("keeps the first-start dialog when the save dialog is cancelled, and checks the database again", async () => {
    harness = await Harness.start();
    const page = await harness.newPage();
    await page.goto(harness.url);
    await heading(page, "Willkommen beim Hourloom!").waitFor();
    harness.queueSave(null);
    await page.getByRole("button", { name: "Anderen Speicherort wählen …" }).click();
    await waitFor(() => harness.commands.filter((c) => c.cmd === "debug_db_info").length === 2);
    assert.equal(harness.commands.filter((c) => c.cmd === "debug_db_info").length, 2);
    assert.ok(!harness.commands.some((c) => c.cmd === "set_db_path"));
    await heading(page, "Willkommen beim Hourloom!").waitFor();
    assert.deepEqual(harness.messages, []);
  });
});

describe("database missing", () => {
  it("shows the missing view until the file becomes reachable", async () => {
    // A plain file where the drive's folder should be: the folder cannot be created.
    const drive = await fs.mkdtemp(path.join(os.tmpdir(), "hourloom-drive-"));
    const blocker = path.join(drive, "USB");
    await fs.writeFile(blocker, "not a folder");
    const target = path.join(blocker, "Hourloom", "hourloom.sqlite3");
    harness = await startConfigured(target);

    const page = await harness.newPage();
    await page.goto(harness.url + "#/masterdata");
    await heading(page, "Datenbank nicht gefunden").waitFor();
    await screenshot(page, "frame-database-missing");
    assert.equal(await page.locator("main").innerText(), "");

    await page.getByRole("button", { name: "Erneut versuchen" }).click();
    await harness.waitForMessage(
      "Die gespeicherte Datei-Datenbank konnte noch nicht geöffnet werden.\n" +
        "Prüfe den Laufwerksbuchstaben (z. B. D: vs. E:) oder wähle den Speicherort neu aus.",
    );
    await heading(page, "Datenbank nicht gefunden").waitFor();

    // The drive comes back.
    await fs.rm(blocker);
    await fs.mkdir(path.dirname(target), { recursive: true });
    await page.getByRole("button", { name: "Erneut versuchen" }).click();
    await heading(page, "Datenbank nicht gefunden").waitFor({ state: "detached" });
    await page.getByRole("link", { name: "Stammdaten" }).waitFor();
    const info = await harness.command("debug_db_info");
    assert.equal(info.using_fallback, false);
    await fs.stat(target);
    await fs.rm(drive, { recursive: true });
  });
});

describe("top bar", () => {
  it("shows the seven lines of DB-Info", async () => {
    const drive = await fs.mkdtemp(path.join(os.tmpdir(), "hourloom-drive-"));
    const db = path.join(drive, "firma.sqlite3");
    harness = await startConfigured(db);
    await harness.command("add_employee", { id: "", name: "Anna" });
    await harness.command("add_food", { id: "", name: "Pizza" });
    const page = await harness.newPage();
    await page.goto(harness.url);
    await page.getByRole("button", { name: "DB-Info" }).click();
    await harness.waitForMessage(
      [
        `DB: ${db}`,
        "Modus: Datei",
        "Mitarbeiter: 1",
        "Projekte: 0",
        "Restaurants: 1",
        "Einträge: 0",
        "Mahlzeiten: 0",
      ].join("\n"),
    );
  });

  it("closes the options menu on a press outside it", async () => {
    harness = await startConfigured("");
    const page = await harness.newPage();
    await page.goto(harness.url);
    const menuButton = page.getByRole("button", { name: "..." });
    await menuButton.click();
    await page.getByRole("menu").waitFor();
    await screenshot(page, "frame-options-menu");
    assert.equal(await menuButton.getAttribute("aria-expanded"), "true");
    await page.locator(".brand").click();
    await page.getByRole("menu").waitFor({ state: "detached" });
    assert.equal(await menuButton.getAttribute("aria-expanded"), "false");
  });

  it("shows the about dialog with the native version", async () => {
    harness = await startConfigured("");
    const page = await harness.newPage();
    await page.goto(harness.url);
    await page.getByRole("button", { name: "..." }).click();
    await page.getByRole("menuitem", { name: "Über Hourloom" }).click();
    await page.getByText(`Version ${await runningVersion()}`).waitFor();
    await screenshot(page, "frame-about");
    await page.getByRole("button", { name: "Schließen" }).click();
    await heading(page, "Über Hourloom").waitFor({ state: "detached" });
  });
});

describe("update check", () => {
  const failure =
    "Fehler beim Prüfen auf Updates.\n" +
    "Bitte stelle sicher, dass du mit dem Internet verbunden bist, oder besuche die Download-Seite manuell unter:\n" +
    `${updateServer}/downloads/`;

  // `body(version)` gives the server's version text from the running version.
  async function checkWith(body, { status = 200 } = {}) {
    harness = await startConfigured("");
    const version = await runningVersion();
    const page = await harness.newPage();
    const requests = [];
    await page.route(`${updateServer}/downloads/version.txt`, (route) => {
      requests.push(route.request());
      route.fulfill({
        status,
        body: body(version),
        headers: { "access-control-allow-origin": "*", "content-type": "text/plain" },
      });
    });
    await page.goto(harness.url);
    await page.getByRole("link", { name: "Eingabe" }).waitFor();
    await page.getByRole("button", { name: "..." }).click();
    await page.getByRole("menuitem", { name: "Auf Updates prüfen..." }).click();
    return { page, requests, version };
  }

  const refused = [
    ["a newer version with a leading v", (version) => `v${nextMinor(version)}`],
    ["a newer version of two parts", (version) => nextMinor(version).replace(/\.0$/, "")],
    ["an empty text", () => ""],
  ];
  for (const [what, body] of refused) {
    it(`refuses ${what} as the version text`, async () => {
      await checkWith(body);
      await harness.waitForMessage(failure);
    });
  }

  it("reports a failed status with the failure notice", async () => {
    await checkWith(nextMinor, { status: 404 });
    await harness.waitForMessage(failure);
  });

  it("reports the up-to-date text for the running version", async () => {
    const { version } = await checkWith((running) => running);
    await harness.waitForMessage(`Deine App ist auf dem neuesten Stand (Version ${version}).`);
  });

  it("offers a version newer by number (though lower as text) and calls nothing when declined", async () => {
    const { page, requests, version } = await checkWith((running) => `${newerByNumberOnly(running)}\n`);
    harness.queueConfirm(false);
    await waitFor(() => harness.confirmRequests.length === 1);
    assert.equal(
      harness.confirmRequests[0].message,
      `Eine neue Version (${newerByNumberOnly(version)}) ist verfügbar!\nDeine aktuelle Version: ${version}\n\n` +
        "Möchtest du das Update jetzt direkt herunterladen und installieren? (Die App schließt sich dabei selbst)",
    );
    await harness.settled(page, "dialog|confirm", 1);
    assert.ok(!harness.commands.some((c) => c.cmd === "install_update_msi"));
    assert.equal(requests.length, 1);
  });

  it("accepts a newer version with a line end and reports a package that cannot be fetched", async () => {
    // The package address the page names is fetched by the real host, from a loopback server
    // that has no package.
    const downloads = await startLoopbackServer((_req, res) => res.writeHead(404).end("not found"));
    try {
      harness = await startConfigured("");
      const offered = `${nextMinor(await runningVersion())}\n`;
      harness.hostArgs.install_update_msi = ({ url }) => ({ url: url.replace(updateServer, downloads.url) });
      harness.queueConfirm(true);
      const page = await harness.newPage();
      const consoleErrors = [];
      page.on("console", (message) => {
        if (message.type() === "error") consoleErrors.push(message.text());
      });
      await page.route(`${updateServer}/downloads/version.txt`, (route) =>
        route.fulfill({ body: offered, headers: { "access-control-allow-origin": "*" } }),
      );
      await page.goto(harness.url);
      await page.getByRole("link", { name: "Eingabe" }).waitFor();
      await page.getByRole("button", { name: "..." }).click();
      await page.getByRole("menuitem", { name: "Auf Updates prüfen..." }).click();
      await harness.waitForMessage(failure, 20000);
      const install = harness.commands.find((c) => c.cmd === "install_update_msi");
      assert.deepEqual(install.args, { url: `${updateServer}/downloads/Hourloom-latest.msi` });
      assert.deepEqual(downloads.requests, [{ method: "GET", path: "/downloads/Hourloom-latest.msi" }]);
      assert.deepEqual(consoleErrors, [
        "Update-Prüfung fehlgeschlagen: Das Update konnte nicht heruntergeladen werden: HTTP-Status 404",
      ]);
      assert.equal(harness.messages.length, 1);
    } finally {
      await downloads.close();
    }
  });
});

describe("keyboard", () => {
  const focusedText = (page) => page.evaluate(() => document.activeElement?.textContent ?? null);

  it("keeps Tab inside the first-start dialog; the top bar cannot be reached", async () => {
    harness = await Harness.start();
    const page = await harness.newPage();
    await page.goto(harness.url);
    await heading(page, "Willkommen beim Hourloom!").waitFor();
    await waitFor(async () => (await focusedText(page)) === "Standardpfad bestätigen");
    const seen = [];
    for (const key of ["Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"]) {
      await page.keyboard.press(key);
      seen.push(await focusedText(page));
    }
    const [other, confirm] = ["Anderen Speicherort wählen …", "Standardpfad bestätigen"];
    assert.deepEqual(seen, [other, confirm, other, confirm, other, confirm]);
    await page.keyboard.press("Escape");
    await heading(page, "Willkommen beim Hourloom!").waitFor();
    // The top bar stays out of reach of the mouse too.
    await page
      .getByRole("button", { name: "Speicherort wählen …" })
      .click({ timeout: 500 })
      .then(
        () => assert.fail("the top bar took a click behind the dialog"),
        () => {},
      );
    assert.deepEqual(harness.saveRequests, []);
    assert.deepEqual(
      harness.commands.map((c) => c.cmd),
      ["get_app_version", "is_first_start", "debug_db_info"],
    );
    await screenshot(page, "frame-first-start-focus");
  });

  it("closes the options menu and the about dialog with Escape, back on the menu button", async () => {
    harness = await startConfigured("");
    const page = await harness.newPage();
    await page.goto(harness.url);
    await page.getByRole("link", { name: "Eingabe" }).waitFor();
    const menuButton = page.getByRole("button", { name: "..." });
    await menuButton.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("menu").waitFor();
    await page.keyboard.press("Tab");
    assert.equal(await focusedText(page), "Über Hourloom");
    await page.keyboard.press("Escape");
    await page.getByRole("menu").waitFor({ state: "detached" });
    assert.equal(await focusedText(page), "...");

    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await heading(page, "Über Hourloom").waitFor();
    assert.equal(await focusedText(page), "Schließen");
    await page.keyboard.press("Tab");
    assert.equal(await focusedText(page), "Schließen");
    await page.keyboard.press("Escape");
    await heading(page, "Über Hourloom").waitFor({ state: "detached" });
    assert.equal(await focusedText(page), "...");
  });
});

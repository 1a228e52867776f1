// A week on the timesheet page is saved only for the employee, the week and the database file it
// was loaded from: after a failed load, and after the database in use has changed.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { describe, it } from "node:test";
import { Harness, screenshot, useBrowserHarness, waitFor } from "./harness.mjs";

let harness;
useBrowserHarness();

const sent = (cmd) => harness.commands.filter((c) => c.cmd === cmd);
const hours = (page, day) => page.getByRole("textbox", { name: `Arbeitszeit ${day}, Zeile 1` });
const project = (page, day) =>
  page
    .locator(".ts-dayblock")
    .nth(["Mo", "Di", "Mi", "Do", "Fr", "Sa"].indexOf(day))
    .locator("select.ts-project")
    .first();
const saveButton = (page) => page.locator(".ts-footer button");
const loadingLine = (page) => page.getByText("Woche wird geladen…");

// Waits until the page has sent its n-th get_timesheet and the week it asked for can be saved
// (gives up after a while, so that a page that never loads fails on what it then saves).
async function weekLoaded(page, n) {
  await waitFor(async () => sent("get_timesheet").length >= n && (await saveButton(page).isEnabled()), 20000);
}

// A scratch folder outside the harness's home for the database files, so that the settings
// can name one before the command host starts.
async function startWithFile(name) {
  const folder = await fs.mkdtemp(path.join(os.tmpdir(), "hourloom-files-"));
  const file = path.join(folder, name);
  harness = await Harness.start({ settings: JSON.stringify({ db_path: file }) });
  return { folder, file };
}

const row = (projectId, hours) => ({ project_id: projectId, hours, overtime: 0 });
async function storeWeek(employeeId, week, rowsByDate) {
  const days = Object.entries(rowsByDate).map(([date, rows]) => ({ date, food_id: null, rows }));
  await harness.command("save_timesheet", { payload: { employee_id: employeeId, week, days } });
}
async function entries(from, to) {
  const list = await harness.command("list_entries", { args: { from, to } });
  return list.map((e) => [e.employee_id, e.project_id, e.work_date, e.hours]);
}

async function openWeek(week, employee) {
  const page = await harness.newPage();
  await page.goto(harness.url + "#/");
  await page.locator(".ts-hero-select option", { hasText: employee }).waitFor({ state: "attached" });
  await page.getByLabel("Kalenderwoche").fill(week);
  await page.locator(".ts-hero-select").selectOption({ label: employee });
  await waitFor(() => sent("get_timesheet").length > 0);
  await loadingLine(page).waitFor({ state: "detached" });
  return page;
}

// Resolves once every command the page has sent so far has been answered: the host answers in
// the order it was asked.
async function afterCommandsSent(page) {
  await page.evaluate(() => window.__HOURLOOM__.invoke("get_app_version"));
}

// Another program holding the file: a second SQLite connection (Python's) in an exclusive
// transaction, so that the command host's reads wait out their busy timeout and fail.
async function lockFile(file) {
  const holder = spawn(
    "python3",
    [
      "-c",
      [
        "import sqlite3, sys",
        "db = sqlite3.connect(sys.argv[1], isolation_level=None)",
        "db.execute('BEGIN EXCLUSIVE')",
        "print('locked', flush=True)",
        "sys.stdin.readline()",
        "db.execute('COMMIT')",
      ].join("\n"),
      file,
    ],
    { stdio: ["pipe", "pipe", "inherit"] },
  );
  const exited = new Promise((resolve) => holder.on("exit", resolve));
  const lines = readline.createInterface({ input: holder.stdout });
  await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    holder.once("exit", (code) => reject(new Error(`the lock holder ended (${code})`)));
  });
  return async () => {
    holder.stdin.end("\n");
    await exited;
  };
}

describe("after a failed load", () => {
  it("the rows of the week before stay on screen but are not saved under the new week; a retried load unlocks", async () => {
    const { folder, file } = await startWithFile("firma.sqlite3");
    await harness.command("add_employee", { id: "", name: "Anna" });
    await harness.command("add_project", { id: "", name: "Neubau" });
    const [anna] = await harness.command("get_employees");
    const [neubau] = await harness.command("get_projects");
    await storeWeek(anna.id, "2025-W02", { "2025-01-06": [row(neubau.id, 8)] });

    const page = await openWeek("2025-W02", "Anna");
    assert.equal(await hours(page, "Mo").inputValue(), "8");

    const unlock = await lockFile(file);
    await page.getByLabel("Kalenderwoche").fill("2025-W04");
    const notice = await harness.waitForMessage(/^Timesheet konnte nicht geladen werden\.\n\n/, 30000);
    assert.match(notice.message, /locked/);
    await unlock();
    assert.equal(await page.getByText("20.01.").count(), 1);
    assert.equal(await hours(page, "Mo").inputValue(), "8");

    await saveButton(page).click({ force: true });
    await afterCommandsSent(page);
    assert.deepEqual(await entries("2025-01-20", "2025-01-25"), []);
    assert.equal(await saveButton(page).isDisabled(), true);
    assert.equal(await page.getByRole("button", { name: "Woche füllen" }).isDisabled(), true);
    await screenshot(page, "timesheet-not-loaded");

    await page.getByRole("button", { name: "Erneut laden" }).click();
    await weekLoaded(page, 3);
    assert.equal(await hours(page, "Mo").inputValue(), "");
    assert.deepEqual(sent("save_timesheet"), []);
    assert.deepEqual(await entries("2025-01-20", "2025-01-25"), []);

    // Input typed after the load that succeeded is saved as always.
    await project(page, "Mo").selectOption({ label: "Neubau" });
    await hours(page, "Mo").fill("3");
    await saveButton(page).click();
    await page.getByRole("button", { name: "Gespeichert ✓" }).waitFor();
    assert.deepEqual(await entries("2025-01-06", "2025-01-25"), [
      [anna.id, neubau.id, "2025-01-06", 8],
      [anna.id, neubau.id, "2025-01-20", 3],
    ]);
    await fs.rm(folder, { recursive: true, force: true });
  });
});

describe("after a change of database file", () => {
  // Two files whose only employee has the id 1 in both. The first holds Anna's week 2026-W47 on
  // two projects; the second Bert's 8 h on Monday 16.11. on its one project.
  async function twoFiles() {
    const { folder, file: first } = await startWithFile("erste.sqlite3");
    const second = path.join(folder, "zweite.sqlite3");
    await harness.command("set_db_path", { args: { new_path: second } });
    await harness.command("add_employee", { id: "", name: "Bert" });
    await harness.command("add_project", { id: "", name: "Dach" });
    const [bert] = await harness.command("get_employees");
    const [dach] = await harness.command("get_projects");
    await storeWeek(bert.id, "2026-W47", { "2026-11-16": [row(dach.id, 8)] });

    await harness.command("set_db_path", { args: { new_path: first } });
    await harness.command("add_employee", { id: "", name: "Anna" });
    for (const name of ["Neubau", "Altbau"]) await harness.command("add_project", { id: "", name });
    const [anna] = await harness.command("get_employees");
    const ids = Object.fromEntries((await harness.command("get_projects")).map((p) => [p.name, p.id]));
    assert.equal(anna.id, bert.id);
    await storeWeek(anna.id, "2026-W47", {
      "2026-11-16": [row(ids.Altbau, 6), row(ids.Neubau, 2)],
      "2026-11-17": [row(ids.Altbau, 8)],
      "2026-11-18": [row(ids.Altbau, 8)],
    });
    return { folder, first, second, employeeId: anna.id, dachId: dach.id };
  }

  const secondFileOnly = (files) => [[files.employeeId, files.dachId, "2026-11-16", 8]];

  it("the week is loaded again from the file now in use, and a save writes no row of the first file", async () => {
    const files = await twoFiles();
    const page = await openWeek("2026-W47", "Anna");
    assert.equal(await hours(page, "Di").inputValue(), "8");

    harness.queueSave(files.second);
    await page.getByRole("button", { name: "Speicherort wählen …" }).click();
    await harness.waitForMessage(/^Speicherort gesetzt\./);
    assert.equal((await harness.command("debug_db_info")).db_path, files.second);
    await weekLoaded(page, 2);

    await hours(page, "Mo").fill("7,5");
    await saveButton(page).click({ force: true });
    await waitFor(() => sent("save_timesheet").length === 1, 20000);
    await harness.settled(page, "save_timesheet", 1);
    assert.deepEqual(await entries("2026-11-16", "2026-11-21"), [[files.employeeId, files.dachId, "2026-11-16", 7.5]]);
    assert.equal(await page.locator(".ts-hero-select option:checked").innerText(), "Bert");
    await screenshot(page, "timesheet-second-file");

    // The first file keeps its week.
    await harness.command("set_db_path", { args: { new_path: files.first } });
    assert.equal((await entries("2026-11-16", "2026-11-21")).length, 4);
    await fs.rm(files.folder, { recursive: true, force: true });
  });

  it("unsaved input is asked about first: a no keeps the file and the input, a yes switches", async () => {
    const files = await twoFiles();
    const page = await openWeek("2026-W47", "Anna");
    await hours(page, "Do").fill("4");

    harness.queueSave(files.second);
    harness.queueConfirm(false);
    await page.getByRole("button", { name: "Speicherort wählen …" }).click();
    await waitFor(() => harness.confirmRequests.length === 1, 20000);
    assert.equal(harness.confirmRequests.length, 1);
    assert.equal(harness.confirmRequests[0].message, "Du hast ungespeicherte Änderungen. Seite wirklich verlassen?");
    await harness.settled(page, "debug_db_info", 2);
    assert.deepEqual(sent("set_db_path"), []);
    assert.equal((await harness.command("debug_db_info")).db_path, files.first);
    assert.equal(await hours(page, "Do").inputValue(), "4");
    assert.deepEqual(harness.messages, []);

    harness.queueSave(files.second);
    harness.queueConfirm(true);
    await page.getByRole("button", { name: "Speicherort wählen …" }).click();
    await harness.waitForMessage(/^Speicherort gesetzt\./);
    await weekLoaded(page, 2);
    assert.equal(await hours(page, "Do").inputValue(), "");
    assert.equal(await hours(page, "Mo").inputValue(), "8");
    assert.deepEqual(await entries("2026-11-16", "2026-11-21"), secondFileOnly(files));
    await fs.rm(files.folder, { recursive: true, force: true });
  });
});

// The keyboard in the frame's dialogs and menu, in Chromium against the real native side.
import assert from "node:assert/strict";
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { describe, it } from "node:test";
import { Harness, waitFor, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const heading = (page, name) => page.getByRole("heading", { name });
const focusedText = (page) => page.evaluate(() => document.activeElement?.textContent ?? null);

// Shift+Tab as WebKitGTK reports it: the keysym ISO_Left_Tab gives the key "Unidentified".
async function webkitShiftTab(page) {
  const session = await page.context().newCDPSession(page);
  for (const type of ["rawKeyDown", "keyUp"]) {
    await session.send("Input.dispatchKeyEvent", {
      type,
      modifiers: 8,
      key: "Unidentified",
      code: "Tab",
      windowsVirtualKeyCode: 9,
      nativeVirtualKeyCode: 9,
    });
  }
  await session.detach();
}

// Presses each key and records where the focus is after it.
async function focusAfter(page, keys) {
  const seen = [];
  for (const key of keys) {
    if (key === "WebKit Shift+Tab") await webkitShiftTab(page);
    else await page.keyboard.press(key);
    seen.push(await focusedText(page));
  }
  return seen;
}

const AROUND = ["Tab", "Tab", "Shift+Tab", "Shift+Tab", "WebKit Shift+Tab", "WebKit Shift+Tab"];

async function startMissing() {
  // A plain file where the drive's folder should be: the database cannot be opened.
  const drive = await fs.mkdtemp(path.join(os.tmpdir(), "hourloom-drive-"));
  await fs.writeFile(path.join(drive, "USB"), "not a folder");
  harness = await Harness.start({ settings: JSON.stringify({ db_path: path.join(drive, "USB", "hourloom.sqlite3") }) });
  const page = await harness.newPage();
  await page.goto(harness.url);
  await heading(page, "Datenbank nicht gefunden").waitFor();
  return { page, drive };
}

describe("dialogs hold Tab and Shift+Tab in both engines' forms", () => {
  it("first start", async () => {
    harness = await Harness.start();
    const page = await harness.newPage();
    await page.goto(harness.url);
    await heading(page, "Willkommen beim Hourloom!").waitFor();
    await waitFor(async () => (await focusedText(page)) === "Standardpfad bestätigen");
    const [confirm, other] = ["Standardpfad bestätigen", "Anderen Speicherort wählen …"];
    assert.deepEqual(await focusAfter(page, AROUND), [other, confirm, other, confirm, other, confirm]);

    // A cancelled save dialog gives the focus back to the button that opened it.
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Enter");
    await waitFor(() => harness.saveRequests.length === 1);
    await harness.settled(page, "debug_db_info", 2);
    await waitFor(async () => (await focusedText(page)) === other);
    assert.equal(await focusedText(page), other);
  });

  it("database missing: opens on its first button, also after a cancelled save dialog", async () => {
    const { page, drive } = await startMissing();
    const [choose, retry] = ["Speicherort wählen …", "Erneut versuchen"];
    await waitFor(async () => (await focusedText(page)) === choose);
    assert.equal(await focusedText(page), choose);
    await page.keyboard.press("Enter");
    await waitFor(() => harness.saveRequests.length === 1);
    await harness.settled(page, "debug_db_info", 3);
    await heading(page, "Datenbank nicht gefunden").waitFor();
    await waitFor(async () => (await focusedText(page)) === choose);
    assert.deepEqual(await focusAfter(page, AROUND), [retry, choose, retry, choose, retry, choose]);
    await fs.rm(drive, { recursive: true });
  });

  it("about, and the top bar's location button after a cancelled save dialog", async () => {
    harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
    const page = await harness.newPage();
    await page.goto(harness.url);
    // The page is shown once the checking view has gone (until then the top bar is inert).
    await page.getByRole("button", { name: "Woche füllen" }).waitFor();

    await page.getByRole("button", { name: "Speicherort wählen …" }).click();
    await waitFor(() => harness.saveRequests.length === 1);
    await harness.settled(page, "debug_db_info", 2);
    await waitFor(async () => (await focusedText(page)) === "Speicherort wählen …");
    assert.equal(await focusedText(page), "Speicherort wählen …");

    await page.getByRole("button", { name: "..." }).click();
    await page.getByRole("menuitem", { name: "Über Hourloom" }).click();
    await heading(page, "Über Hourloom").waitFor();
    assert.deepEqual(await focusAfter(page, AROUND), Array(AROUND.length).fill("Schließen"));
    await page.keyboard.press("Enter");
    await heading(page, "Über Hourloom").waitFor({ state: "detached" });
  });
});

describe("a press beside the buttons keeps the focus in the dialog", () => {
  const focusedName = (page) =>
    page.evaluate(() => {
      const element = document.activeElement;
      return element?.tagName === "BUTTON" ? element.textContent : (element?.tagName ?? null);
    });
  // The dimmed backdrop's corner, and the dialog's own text.
  const presses = [
    ["the backdrop", (page) => page.mouse.click(8, 400)],
    ["the dialog's text", (page) => page.locator(".modal p").first().click()],
  ];

  it("about: Enter still closes it", async () => {
    harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
    const page = await harness.newPage();
    await page.goto(harness.url);
    await page.getByRole("button", { name: "Woche füllen" }).waitFor();
    for (const [where, press] of presses) {
      await page.getByRole("button", { name: "..." }).click();
      await page.getByRole("menuitem", { name: "Über Hourloom" }).click();
      await heading(page, "Über Hourloom").waitFor();
      await waitFor(async () => (await focusedText(page)) === "Schließen");
      await press(page);
      assert.equal(await focusedName(page), "Schließen", where);
      await page.keyboard.press("Enter");
      await heading(page, "Über Hourloom").waitFor({ state: "detached" });
    }
  });

  it("database missing: the focused button keeps the focus", async () => {
    const { page, drive } = await startMissing();
    await waitFor(async () => (await focusedText(page)) === "Speicherort wählen …");
    await page.keyboard.press("Tab");
    for (const [where, press] of presses) {
      await press(page);
      assert.equal(await focusedName(page), "Erneut versuchen", where);
    }
    await fs.rm(drive, { recursive: true });
  });
});

describe("the options menu", () => {
  it("moves with Down, Up, Home and End, and Escape leaves the focused button in view", async () => {
    harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
    const page = await harness.newPage();
    await page.goto(harness.url);
    // The page is shown once the checking view has gone (until then the top bar is inert).
    await page.getByRole("button", { name: "Woche füllen" }).waitFor();
    const button = page.getByRole("button", { name: "..." });
    await button.focus();
    const [about, updates, support] = ["Über Hourloom", "Auf Updates prüfen...", "Support: support@hourloom.example"];
    const keys = ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowUp", "Home", "End"];
    assert.deepEqual(await focusAfter(page, keys), [about, updates, support, about, support, about, support]);
    // The item reached with the arrows shows the stylesheet's focus ring, inside the panel's edge.
    const ring = await page.evaluate(() => {
      const item = document.activeElement;
      const style = getComputedStyle(item);
      return [item.matches(":focus-visible"), style.outlineStyle, style.outlineWidth, style.outlineColor];
    });
    assert.deepEqual(ring, [true, "solid", "2px", "rgb(57, 108, 216)"]);
    // The arrows belong to the menu: the page behind it did not scroll.
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await page.keyboard.press("Escape");
    assert.equal(await focusedText(page), "...");

    // Opened with Enter, the focus stays on the button; the page is then scrolled away from it.
    await page.keyboard.press("Enter");
    await page.getByRole("menu").waitFor();
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    assert.ok((await page.evaluate(() => window.scrollY)) > 0, "the page is too short to scroll");
    await page.keyboard.press("Escape");
    await page.getByRole("menu").waitFor({ state: "detached" });
    assert.equal(await focusedText(page), "...");
    const top = await button.evaluate((element) => element.getBoundingClientRect().top);
    assert.ok(top >= 0, `the button is ${-top} px above the view`);
  });
});

describe("Enter in the master-data page", () => {
  it("submits every add and rate field, the overtime rate too", async () => {
    harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
    await harness.command("add_employee", { id: "", name: "Anna" });
    const page = await harness.newPage();
    await page.goto(harness.url + "#/masterdata");
    await page.getByRole("article", { name: "Anna" }).waitFor();
    const cases = [
      [null, "€/h", "33,335", "set_employee_overtime_rate"],
      [null, "z. B. Max Mustermann", "Bernd", "add_employee"],
      ["📁 Projekte", "z. B. Wohnhaus Mustermann", "Dach", "add_project"],
      ["💳 Lohnstufen", "€/h", "12,345", null],
      ["💳 Lohnstufen", "Bezeichnung (z. B. Spez. Facharbeiter)…", "Meister", "add_grade"],
      ["🍽️ Verpflegung (Essen)", "z. B. Pizzeria", "Pizzeria", "add_food"],
    ];
    for (const [tabName, placeholder, text, command] of cases) {
      if (tabName) await page.getByRole("button", { name: tabName, exact: true }).click();
      const field = page.getByPlaceholder(placeholder, { exact: true });
      await field.fill(text);
      if (!command) continue;
      const before = harness.commands.filter((c) => c.cmd === command).length;
      await field.press("Enter");
      assert.ok(await waitFor(() => harness.commands.filter((c) => c.cmd === command).length === before + 1), command);
    }
    const [anna] = (await harness.command("get_employees")).filter((e) => e.name === "Anna");
    assert.equal(anna.overtime_rate_eur_h, 33.335);
    assert.deepEqual(
      (await harness.command("get_grades")).map((g) => [g.name, g.rate_eur_h]),
      [["Meister", 12.345]],
    );
  });
});

// The master-data page in Chromium against the real native side.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Harness, screenshot, waitFor, useBrowserHarness } from "./harness.mjs";

let harness;
useBrowserHarness();

const ALL = { args: { include_archived: true } };
const EMPLOYEE_QUESTION =
  "Achtung: Dieser Mitarbeiter hat noch historische Zeiteinträge.\n\n" +
  "Wenn du fortfährst, werden alle zugehörigen Arbeitsstunden unwiderruflich gelöscht!\n\n" +
  "Möchtest du trotzdem löschen?";
const PROJECT_QUESTION =
  "Achtung: Dieses Projekt wird noch in historischen Zeiteinträgen verwendet.\n\n" +
  "Wenn du fortfährst, werden alle zugehörigen Arbeitsstunden dieses Projekts unwiderruflich gelöscht!\n\n" +
  "Möchtest du trotzdem löschen?";

// A chosen database (no first start) and the page on the Stammdaten route, loaded.
async function openMasterData() {
  harness = await Harness.start({ settings: JSON.stringify({ db_path: "" }) });
  return harness;
}

async function showPage() {
  const page = await harness.newPage();
  await page.goto(harness.url + "#/masterdata");
  await page.getByRole("heading", { name: "Stammdaten", level: 1 }).waitFor();
  await page.getByText("Lade …").first().waitFor({ state: "detached" });
  return page;
}

const tab = (page, name) => page.getByRole("button", { name, exact: true });
const card = (page, name) => page.getByRole("article", { name });
const listNames = (page, label) => page.getByRole("list", { name: label }).locator(".md-list-main").allInnerTexts();

async function entriesOf(field, id) {
  const rows = await harness.command("list_entries", { args: { from: "2000-01-01", to: "2099-12-31" } });
  return rows.filter((row) => row[field] === id);
}

// One stored day of 8 hours; a row with hours needs a project.
async function saveEntry(employeeId, projectId) {
  await harness.command("save_timesheet", {
    payload: {
      employee_id: employeeId,
      week: "2025-W02",
      days: [{ date: "2025-01-06", food_id: null, rows: [{ project_id: projectId, hours: 8, overtime: 0 }] }],
    },
  });
}

// Commands the page sent after `mark`, by name.
const sentSince = (mark, name) => harness.commands.slice(mark).filter((c) => name === undefined || c.cmd === name);

// Answers the page's text prompts in turn: a string accepts with it, null cancels.
function answerPrompts(page, answers) {
  const asked = [];
  page.on("dialog", async (dialog) => {
    asked.push([dialog.message(), dialog.defaultValue()]);
    const answer = answers.shift();
    if (answer === null || answer === undefined) await dialog.dismiss();
    else await dialog.accept(answer);
  });
  return asked;
}

it("shows the four empty texts on an empty database", async () => {
  await openMasterData();
  const page = await showPage();
  await page.getByText("Noch keine Mitarbeiter angelegt").waitFor();
  await screenshot(page, "masterdata-empty");
  await tab(page, "📁 Projekte").click();
  await page.getByText("Noch keine Projekte angelegt").waitFor();
  await tab(page, "💳 Lohnstufen").click();
  await page.getByText("Noch keine Einstufungen angelegt").waitFor();
  await tab(page, "🍽️ Verpflegung (Essen)").click();
  await page.getByText("Noch keine Restaurants angelegt").waitFor();
  assert.deepEqual(harness.messages, []);
});

describe("employees", () => {
  it("adds, archives, reactivates and deletes an employee", async () => {
    await openMasterData();
    const page = await showPage();
    const input = page.getByPlaceholder("z. B. Max Mustermann");
    const add = page.getByRole("button", { name: "Hinzufügen" });
    await input.fill("   ");
    assert.equal(await add.isDisabled(), true);
    await input.fill("  Jana Ott  ");
    await add.click();
    await card(page, "Jana Ott").waitFor();
    assert.equal(await input.inputValue(), "");
    const [stored] = await harness.command("get_employees_ex", ALL);
    assert.equal(stored.name, "Jana Ott");

    await card(page, "Jana Ott").getByRole("button", { name: "Archivieren" }).click();
    // Archiving unfolds the archived list.
    await page.getByText("Archivierte Mitarbeiter", { exact: true }).waitFor();
    await page.getByText("Keine aktiven Mitarbeiter").waitFor();
    await page.getByText("Aktive Mitarbeiter (0)").waitFor();
    await screenshot(page, "masterdata-employee-archived");
    await card(page, "Jana Ott").getByRole("button", { name: "Reaktivieren" }).click();
    await page.getByText("Aktive Mitarbeiter (1)").waitFor();
    assert.equal((await harness.command("get_employees_ex", ALL))[0].is_archived, false);

    await card(page, "Jana Ott").getByRole("button", { name: "Archivieren" }).click();
    const mark = harness.commands.length;
    await card(page, "Jana Ott").getByRole("button", { name: "Löschen" }).click();
    await page.getByText("Noch keine Mitarbeiter angelegt").waitFor();
    assert.deepEqual(harness.confirmRequests, []);
    assert.deepEqual(
      sentSince(mark, "delete_employee_checked").map((c) => c.args),
      [{ id: stored.id, force: false }],
    );
  });

  it("asks before deleting an employee with time entries; declining keeps all, confirming deletes once", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Jana Ott" });
    await harness.command("add_employee", { id: "", name: "Bernd" });
    const [bernd, jana] = await harness.command("get_employees_ex", ALL);
    await harness.command("archive_employee", { id: jana.id, archived: true });
    await harness.command("add_project", { id: "", name: "Baustelle" });
    const [baustelle] = await harness.command("get_projects_ex", ALL);
    await saveEntry(jana.id, baustelle.id);
    await saveEntry(bernd.id, baustelle.id);
    const page = await showPage();
    await page.getByRole("button", { name: "Archivierte Mitarbeiter anzeigen (1)" }).click();

    let mark = harness.commands.length;
    harness.queueConfirm(false);
    await card(page, "Jana Ott").getByRole("button", { name: "Löschen" }).click();
    await waitFor(() => harness.confirmRequests.length === 1);
    assert.equal(harness.confirmRequests[0].message, EMPLOYEE_QUESTION);
    assert.equal(harness.confirmRequests[0].destructive, true);
    await harness.settled(page, "dialog|confirm", 1);
    assert.deepEqual(
      sentSince(mark).map((c) => [c.cmd, c.args]),
      [["delete_employee_checked", { id: jana.id, force: false }]],
    );
    assert.equal((await entriesOf("employee_id", jana.id)).length, 1);

    mark = harness.commands.length;
    harness.queueConfirm(true);
    await card(page, "Jana Ott").getByRole("button", { name: "Löschen" }).click();
    await card(page, "Jana Ott").waitFor({ state: "detached" });
    assert.deepEqual(
      sentSince(mark, "delete_employee_checked").map((c) => c.args),
      [
        { id: jana.id, force: false },
        { id: jana.id, force: true },
      ],
    );
    assert.deepEqual(await entriesOf("employee_id", jana.id), []);
    assert.equal((await entriesOf("employee_id", bernd.id)).length, 1);
    assert.deepEqual(harness.messages, []);
  });

  it("shows a stored overtime rate and saves a changed one", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Anna" });
    await harness.command("add_employee", { id: "", name: "Bernd" });
    const [anna, bernd] = await harness.command("get_employees_ex", ALL);
    await harness.command("set_employee_overtime_rate", { args: { employee_id: anna.id, overtime_rate_eur_h: 12.5 } });
    await harness.command("set_employee_overtime_rate", {
      args: { employee_id: bernd.id, overtime_rate_eur_h: 1234.5 },
    });
    const page = await showPage();

    const field = card(page, "Anna").getByLabel("Überstunden-Satz (€/h)");
    const save = card(page, "Anna").getByRole("button", { name: "Speichern" });
    assert.equal(await field.inputValue(), "12,50");
    await card(page, "Anna").getByText("Aktuell: 12,50 €/h").waitFor();
    assert.equal(await card(page, "Bernd").getByLabel("Überstunden-Satz (€/h)").inputValue(), "1234,50");
    await card(page, "Bernd").getByText("Aktuell: 1.234,50 €/h").waitFor();
    assert.equal(await card(page, "Bernd").getByRole("button", { name: "Speichern" }).isDisabled(), true);

    assert.equal(await save.isDisabled(), true);
    assert.equal(await save.getAttribute("title"), "Keine Änderung");
    await field.fill("12,5");
    assert.equal(await save.isDisabled(), true);
    await field.fill("-1");
    const mark = harness.commands.length;
    await save.click();
    await harness.waitForMessage("Bitte einen gültigen Überstunden-Satz eingeben (>= 0).");
    assert.deepEqual(sentSince(mark), []);

    await field.fill("13");
    assert.equal(await save.isDisabled(), false);
    assert.equal(await save.getAttribute("title"), "Überstunden-Satz speichern");
    await save.click();
    await card(page, "Anna").getByText("Aktuell: 13,00 €/h").waitFor();
    assert.equal(await field.inputValue(), "13,00");
    assert.equal(await save.isDisabled(), true);
    const stored = await harness.command("get_employees_ex", ALL);
    assert.equal(stored.find((e) => e.id === anna.id).overtime_rate_eur_h, 13);
  });

  it("stores an overtime rate typed with €, and refuses text that is no number", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Anna" });
    const page = await showPage();
    const field = card(page, "Anna").getByLabel("Überstunden-Satz (€/h)");
    const save = card(page, "Anna").getByRole("button", { name: "Speichern" });

    await field.fill("26,50 Euro");
    const mark = harness.commands.length;
    await save.click();
    await harness.waitForMessage("Bitte einen gültigen Überstunden-Satz eingeben (>= 0).");
    assert.deepEqual(sentSince(mark), []);
    assert.equal(await field.inputValue(), "26,50 Euro");

    await field.fill("26,50 €");
    await save.click();
    await card(page, "Anna").getByText("Aktuell: 26,50 €/h").waitFor();
    assert.equal(await field.inputValue(), "26,50");
    assert.equal((await harness.command("get_employees_ex", ALL))[0].overtime_rate_eur_h, 26.5);
  });

  it("a rate keeps its decimals: 33,335 typed, saved, saved again, and a grade of 12,345 likewise", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Anna" });
    const storedRate = async () => (await harness.command("get_employees_ex", ALL))[0].overtime_rate_eur_h;
    const page = await showPage();
    const field = card(page, "Anna").getByLabel("Überstunden-Satz (€/h)");
    const save = card(page, "Anna").getByRole("button", { name: "Speichern" });

    await field.fill("33,335");
    await save.click();
    // The save's reply, then the reload it starts.
    await harness.settled(page, "set_employee_overtime_rate", 1);
    await harness.settled(page, "get_employees_ex", 2);
    assert.equal(await storedRate(), 33.335);
    assert.equal(await field.inputValue(), "33,335");
    await card(page, "Anna").getByText("Aktuell: 33,335 €/h").waitFor();
    assert.equal(await save.isDisabled(), true);
    assert.equal(await save.getAttribute("title"), "Keine Änderung");
    // Saving again (Enter in the field) sends nothing and leaves the stored figure alone.
    const mark = harness.commands.length;
    await field.press("Enter");
    // A command sent on Enter reaches the harness before this round trip returns.
    await page.evaluate(() => 0);
    assert.deepEqual(sentSince(mark, "set_employee_overtime_rate"), []);
    assert.equal(await storedRate(), 33.335);

    // A grade: its pill and the employee's choice show 12,345; editing with both prompts taken
    // as prefilled stores the same figure.
    await tab(page, "💳 Lohnstufen").click();
    await page.getByPlaceholder("Bezeichnung (z. B. Spez. Facharbeiter)…").fill("Meister");
    await page.getByPlaceholder("€/h").fill("12,345");
    await page.getByRole("button", { name: "Hinzufügen" }).click();
    await page.getByText("12,345 €/h", { exact: true }).waitFor();
    const asked = [];
    page.on("dialog", async (dialog) => {
      asked.push(dialog.defaultValue());
      await dialog.accept(dialog.defaultValue());
    });
    await page.getByRole("button", { name: "Bearbeiten" }).click();
    assert.ok(await waitFor(() => sentSince(mark, "update_grade").length === 1));
    assert.deepEqual(asked, ["Meister", "12,345"]);
    const [grade] = await harness.command("get_grades");
    assert.equal(grade.rate_eur_h, 12.345);
    await tab(page, "👥 Mitarbeiter & Sätze").click();
    const select = card(page, "Anna").getByLabel("Einstufung");
    await select.selectOption({ label: "Meister (12,345 €/h)" });
    await waitFor(async () => (await select.getAttribute("title")) === "Meister (12,345 €/h)");
    assert.equal((await harness.command("get_employees_ex", ALL))[0].grade_id, grade.id);
  });

  it("assigns a pay grade and takes it away", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Anna" });
    await harness.command("add_grade", { args: { name: "Facharbeiter", rate_eur_h: 20.5 } });
    const [grade] = await harness.command("get_grades");
    const page = await showPage();
    const select = card(page, "Anna").getByLabel("Einstufung");
    assert.equal(await select.getAttribute("title"), "— keine —");
    await select.selectOption({ label: "Facharbeiter (20,50 €/h)" });
    await waitFor(async () => (await select.getAttribute("title")) === "Facharbeiter (20,50 €/h)");
    assert.equal((await harness.command("get_employees_ex", ALL))[0].grade_id, grade.id);
    await select.selectOption({ label: "— keine —" });
    await waitFor(async () => (await select.getAttribute("title")) === "— keine —");
    assert.equal((await harness.command("get_employees_ex", ALL))[0].grade_id, null);
  });
});

describe("projects", () => {
  it("lists projects in German order", async () => {
    await openMasterData();
    for (const name of ["Zoll", "Ärztehaus", "Ölmühle", "Zauntor"]) {
      await harness.command("add_project", { id: "", name });
    }
    const page = await showPage();
    await tab(page, "📁 Projekte").click();
    await page.getByText("Aktive Projekte (4)").waitFor();
    assert.deepEqual(await listNames(page, "Aktive Projekte"), ["Ärztehaus", "Ölmühle", "Zauntor", "Zoll"]);
    await screenshot(page, "masterdata-projects");
  });

  it("adds, archives, reactivates and deletes a project, asking about its time entries", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Anna" });
    const [anna] = await harness.command("get_employees_ex", ALL);
    const page = await showPage();
    await tab(page, "📁 Projekte").click();
    await page.getByPlaceholder("z. B. Wohnhaus Mustermann").fill("  Neubau  ");
    await page.getByRole("button", { name: "Hinzufügen" }).click();
    await page.getByText("Aktive Projekte (1)").waitFor();
    const [neubau] = await harness.command("get_projects_ex", ALL);
    assert.equal(neubau.name, "Neubau");
    await saveEntry(anna.id, neubau.id);

    await page.getByRole("button", { name: "Archivieren" }).click();
    await page.getByText("Archivierte Projekte", { exact: true }).waitFor();
    await page.getByText("Keine aktiven Projekte").waitFor();
    await page.getByRole("button", { name: "Reaktivieren" }).click();
    await page.getByText("Aktive Projekte (1)").waitFor();
    await page.getByRole("button", { name: "Archivieren" }).click();
    await page.getByRole("button", { name: "Archivierte Projekte ausblenden" }).waitFor();

    let mark = harness.commands.length;
    harness.queueConfirm(false);
    await page.getByRole("button", { name: "Löschen" }).click();
    await waitFor(() => harness.confirmRequests.length === 1);
    assert.equal(harness.confirmRequests[0].message, PROJECT_QUESTION);
    assert.equal(harness.confirmRequests[0].destructive, true);
    await harness.settled(page, "dialog|confirm", 1);
    assert.deepEqual(
      sentSince(mark).map((c) => c.cmd),
      ["delete_project_checked"],
    );
    assert.equal((await entriesOf("project_id", neubau.id)).length, 1);

    mark = harness.commands.length;
    harness.queueConfirm(true);
    await page.getByRole("button", { name: "Löschen" }).click();
    await page.getByText("Noch keine Projekte angelegt").waitFor();
    assert.deepEqual(
      sentSince(mark, "delete_project_checked").map((c) => c.args),
      [
        { id: neubau.id, force: false },
        { id: neubau.id, force: true },
      ],
    );
    assert.deepEqual(await entriesOf("project_id", neubau.id), []);
  });
});

describe("pay grades", () => {
  it("adds a grade, edits it through both prompts and deletes it after the question", async () => {
    await openMasterData();
    const page = await showPage();
    await tab(page, "💳 Lohnstufen").click();
    await page.getByPlaceholder("Bezeichnung (z. B. Spez. Facharbeiter)…").fill("  Facharbeiter ");
    await page.getByPlaceholder("€/h").fill("18,5 €/h");
    await page.getByRole("button", { name: "Hinzufügen" }).click();
    await page.getByText("18,50 €/h").waitFor();
    const [grade] = await harness.command("get_grades");
    assert.equal(grade.name, "Facharbeiter");
    assert.equal(grade.rate_eur_h, 18.5);

    // Cancel the first prompt, then the second: nothing is sent.
    const answers = [null, "Meister", null, " Vorarbeiter ", ""];
    const asked = answerPrompts(page, answers);
    const edit = page.getByRole("button", { name: "Bearbeiten" });
    let mark = harness.commands.length;
    await edit.click();
    await waitFor(() => asked.length === 1);
    await edit.click();
    await waitFor(() => asked.length === 3);
    // The empty rate answer stores 0.
    await edit.click();
    await page.getByText("Vorarbeiter").waitFor();
    await page.getByText("0,00 €/h").waitFor();
    // Anything the cancelled prompts had sent would come before this edit and its reload.
    assert.deepEqual(
      sentSince(mark).map((c) => c.cmd),
      ["update_grade", "get_employees_ex", "get_projects_ex", "get_foods", "get_grades"],
    );
    assert.deepEqual(asked, [
      ["Bezeichnung bearbeiten:", "Facharbeiter"],
      ["Bezeichnung bearbeiten:", "Facharbeiter"],
      ["Stunden-Satz (€/h):", "18,5"],
      ["Bezeichnung bearbeiten:", "Facharbeiter"],
      ["Stunden-Satz (€/h):", "18,5"],
    ]);
    const [edited] = await harness.command("get_grades");
    assert.deepEqual([edited.name, edited.rate_eur_h], ["Vorarbeiter", 0]);

    mark = harness.commands.length;
    harness.queueConfirm(false);
    await page.getByRole("button", { name: "Löschen" }).click();
    await waitFor(() => harness.confirmRequests.length === 1);
    assert.equal(
      harness.confirmRequests[0].message,
      "Einstufung wirklich löschen?\n(Allen zugeordneten Mitarbeitern wird die Einstufung entfernt.)",
    );
    await harness.settled(page, "dialog|confirm", 1);
    assert.deepEqual(sentSince(mark), []);
    harness.queueConfirm(true);
    await page.getByRole("button", { name: "Löschen" }).click();
    await page.getByText("Noch keine Einstufungen angelegt").waitFor();
    assert.deepEqual(await harness.command("get_grades"), []);
  });

  it("shows the refusal when saved entries still use the grade", async () => {
    await openMasterData();
    await harness.command("add_employee", { id: "", name: "Anna" });
    await harness.command("add_grade", { args: { name: "Helfer", rate_eur_h: 15 } });
    const [anna] = await harness.command("get_employees_ex", ALL);
    const [helfer] = await harness.command("get_grades");
    await harness.command("set_employee_grade", { args: { employee_id: anna.id, grade_id: helfer.id } });
    await harness.command("add_project", { id: "", name: "Baustelle" });
    const [baustelle] = await harness.command("get_projects_ex", ALL);
    await saveEntry(anna.id, baustelle.id);
    const page = await showPage();
    await tab(page, "💳 Lohnstufen").click();
    harness.queueConfirm(true);
    await page.getByRole("button", { name: "Löschen" }).click();
    await waitFor(() => harness.messages.length === 1);
    assert.equal(
      harness.messages[0].message,
      "Lohnstufe konnte nicht gelöscht werden: Sie ist in gespeicherten Zeiteinträgen festgeschrieben. " +
        "Die Lohnstufe und ihre Zuordnung zu den Mitarbeitern bleiben erhalten.",
    );
    assert.equal((await harness.command("get_grades")).length, 1);
    assert.equal((await harness.command("get_employees_ex", ALL))[0].grade_id, helfer.id);
    await page.getByText("Helfer").waitFor();
  });
});

it("deletes a meal option without a question", async () => {
  await openMasterData();
  await harness.command("add_food", { id: "", name: "Pizzeria" });
  await harness.command("add_food", { id: "", name: "Döner" });
  const page = await showPage();
  await tab(page, "🍽️ Verpflegung (Essen)").click();
  assert.deepEqual(await listNames(page, "Restaurants"), ["Döner", "Pizzeria"]);
  await page.getByRole("listitem").filter({ hasText: "Pizzeria" }).getByRole("button", { name: "Löschen" }).click();
  await waitFor(async () => (await listNames(page, "Restaurants")).length === 1);
  assert.deepEqual(await listNames(page, "Restaurants"), ["Döner"]);
  assert.deepEqual(harness.confirmRequests, []);
  assert.deepEqual(
    (await harness.command("get_foods")).map((f) => f.name),
    ["Döner"],
  );
});

import { StrictMode } from "react";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { DatabaseGeneration } from "../../app/frameState";
import { MasterDataPage } from "./MasterDataPage";
import { employee, installFakeMasterData, project } from "../../test/fakeMasterData";
import { deferred, installFakeBridge } from "../../test/fakeBridge";
import { setUpPageTests } from "../../test/pageTest";

const { alerts } = setUpPageTests();
let confirms: string[];
let confirmAnswer: boolean;
let consoleError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  confirms = [];
  confirmAnswer = false;
  // The shell's confirm answers with a promise.
  vi.spyOn(window, "confirm").mockImplementation(((text: string) => {
    confirms.push(text);
    return Promise.resolve(confirmAnswer);
  }) as unknown as typeof window.confirm);
  consoleError = vi.mocked(console.error);
});

const LOAD = ["get_employees_ex", "get_projects_ex", "get_foods", "get_grades"];

async function showPage() {
  const user = userEvent.setup();
  render(
    <StrictMode>
      <MasterDataPage />
    </StrictMode>,
  );
  await waitFor(() => expect(screen.queryByText("Lade …")).not.toBeInTheDocument());
  return user;
}

/** Lets the fake's replies to a change and to the reload after it arrive and be shown. */
async function settled() {
  await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
}

function card(name: string) {
  return screen.getByRole("article", { name });
}

function listItems(label: string) {
  return within(screen.getByRole("list", { name: label }))
    .getAllByRole("listitem")
    .map((item) => item.querySelector(".md-list-main")!.textContent);
}

describe("loading", () => {
  test("starts the four lists together, once, and shows Lade … until all have answered", async () => {
    const employees = deferred<unknown>();
    const fake = installFakeBridge({
      get_employees_ex: () => employees.promise,
      get_projects_ex: () => [],
      get_foods: () => [],
      get_grades: () => [],
    });
    render(
      <StrictMode>
        <MasterDataPage />
      </StrictMode>,
    );
    await waitFor(() => expect(fake.names()).toEqual(LOAD));
    expect(fake.calls.map((c) => c.args)).toEqual([
      { args: { include_archived: true } },
      { args: { include_archived: true } },
      {},
      {},
    ]);
    expect(screen.getByText("Lade …")).toBeInTheDocument();
    await act(async () => employees.resolve(null));
    expect(screen.getByText("Noch keine Mitarbeiter angelegt")).toBeInTheDocument();
    expect(fake.names()).toEqual(LOAD);
  });

  test("an empty database shows the four empty texts", async () => {
    installFakeMasterData();
    const user = await showPage();
    expect(screen.getByText("Noch keine Mitarbeiter angelegt")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "📁 Projekte" }));
    expect(screen.getByText("Noch keine Projekte angelegt")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "💳 Lohnstufen" }));
    expect(screen.getByText("Noch keine Einstufungen angelegt")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "🍽️ Verpflegung (Essen)" }));
    expect(screen.getByText("Noch keine Restaurants angelegt")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "🍽️ Verpflegung (Essen)" })).toHaveClass("md-tab", "active");
    expect(screen.getByRole("button", { name: "📁 Projekte" })).not.toHaveClass("active");
  });

  test("a failed reload keeps the lists, logs the error and shows the fixed message", async () => {
    const fake = installFakeMasterData({ projects: [project("1", "Neubau")] });
    const user = await showPage();
    await user.click(screen.getByRole("button", { name: "📁 Projekte" }));
    fake.handlers.get_foods = () => {
      throw "database is locked";
    };
    await user.click(screen.getByRole("button", { name: "Archivieren" }));
    await waitFor(() => expect(alerts).toEqual(["Stammdaten konnten nicht geladen werden."]));
    expect(consoleError).toHaveBeenCalledWith("Stammdaten laden fehlgeschlagen:", "database is locked");
    await settled();
    expect(listItems("Aktive Projekte")).toEqual(["Neubau"]);
  });

  test("another database in use loads the lists from it; if that fails, the other file's lists go", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Anna")] });
    const page = (generation: number) => (
      <DatabaseGeneration.Provider value={generation}>
        <MasterDataPage />
      </DatabaseGeneration.Provider>
    );
    const view = render(page(0));
    expect(await screen.findByRole("article", { name: "Anna" })).toBeInTheDocument();

    fake.handlers.get_employees_ex = () => [employee("1", "Bert")];
    view.rerender(page(1));
    expect(await screen.findByRole("article", { name: "Bert" })).toBeInTheDocument();
    expect(screen.queryByRole("article", { name: "Anna" })).not.toBeInTheDocument();

    fake.handlers.get_employees_ex = () => {
      throw "unable to open database file";
    };
    view.rerender(page(2));
    await waitFor(() => expect(alerts).toEqual(["Stammdaten konnten nicht geladen werden."]));
    await settled();
    expect(screen.queryByRole("article", { name: "Bert" })).not.toBeInTheDocument();
    expect(screen.getByText("Noch keine Mitarbeiter angelegt")).toBeInTheDocument();
  });
});

test("lists are shown in German order, not in the order received", async () => {
  installFakeMasterData({
    projects: ["Zoll", "Ärztehaus", "Ölmühle", "Zauntor"].map((name, i) => project(String(i + 1), name)),
    foods: ["Zoll", "Ärztehaus", "Ölmühle", "Zauntor"].map((name, i) => ({ id: String(i + 1), name })),
    employees: ["Zoll", "Ärztehaus", "Ölmühle"].map((name, i) => employee(String(i + 1), name)),
    grades: [
      { id: "1", name: "Zimmerer", rate_eur_h: 20, rate_overtime_eur_h: 0 },
      { id: "2", name: "Ärzte", rate_eur_h: 30, rate_overtime_eur_h: 0 },
    ],
  });
  const user = await showPage();
  const names = [...document.querySelectorAll(".md-emp-name")].map((n) => n.textContent);
  expect(names).toEqual(["Ärztehaus", "Ölmühle", "Zoll"]);
  const options = within(card("Zoll"))
    .getAllByRole("option")
    .map((o) => o.textContent);
  expect(options).toEqual(["— keine —", "Ärzte (30,00 €/h)", "Zimmerer (20,00 €/h)"]);
  await user.click(screen.getByRole("button", { name: "📁 Projekte" }));
  expect(listItems("Aktive Projekte")).toEqual(["Ärztehaus", "Ölmühle", "Zauntor", "Zoll"]);
  await user.click(screen.getByRole("button", { name: "🍽️ Verpflegung (Essen)" }));
  expect(listItems("Restaurants")).toEqual(["Ärztehaus", "Ölmühle", "Zauntor", "Zoll"]);
});

describe("adding", () => {
  test.each([
    ["employee", "👥 Mitarbeiter & Sätze", "z. B. Max Mustermann", "add_employee", /^e\d{14,16}$/],
    ["project", "📁 Projekte", "z. B. Wohnhaus Mustermann", "add_project", /^p\d{14,16}$/],
    ["meal option", "🍽️ Verpflegung (Essen)", "z. B. Pizzeria", "add_food", /^f\d{14,16}$/],
  ])(
    "a %s is sent trimmed with a client id, then the input empties and the lists load",
    async (_kind, tab, placeholder, cmd, idPattern) => {
      const fake = installFakeMasterData();
      const user = await showPage();
      await user.click(screen.getByRole("button", { name: tab }));
      const input = screen.getByPlaceholderText(placeholder);
      const add = screen.getByRole("button", { name: "Hinzufügen" });
      await user.type(input, "   ");
      expect(add).toBeDisabled();
      await user.clear(input);
      await user.type(input, "  Kantine Süd  ");
      fake.calls.length = 0;
      await user.click(add);
      await waitFor(() => expect(screen.getByText("Kantine Süd")).toBeInTheDocument());
      expect(fake.names()).toEqual([cmd, ...LOAD]);
      const sent = fake.calls[0].args as { id: string; name: string };
      expect(sent.name).toBe("Kantine Süd");
      expect(sent.id).toMatch(idPattern);
      expect(input).toHaveValue("");
    },
  );

  test("a second press while the add is on its way waits for it: one record, and a name typed meanwhile follows", async () => {
    const fake = installFakeMasterData();
    const user = await showPage();
    const stored = fake.handlers.add_employee;
    const first = deferred<void>();
    fake.handlers.add_employee = async (args, options) => {
      await first.promise;
      return stored(args, options);
    };
    const input = screen.getByPlaceholderText("z. B. Max Mustermann");
    const add = screen.getByRole("button", { name: "Hinzufügen" });
    await user.type(input, "Jana Ott");
    fake.calls.length = 0;
    await user.dblClick(add);
    await user.type(input, "{Enter}");
    expect(fake.names()).toEqual(["add_employee"]);
    await act(async () => first.resolve());
    await waitFor(() => expect(screen.getByText("Jana Ott")).toBeInTheDocument());
    await settled();
    expect(fake.names().filter((name) => name === "add_employee")).toHaveLength(1);
    expect(input).toHaveValue("");

    // A name typed while an add is on its way is kept, and added after it.
    const second = deferred<void>();
    fake.handlers.add_employee = async (args, options) => {
      await second.promise;
      return stored(args, options);
    };
    fake.calls.length = 0;
    await user.type(input, "Udo");
    await user.click(add);
    await user.type(input, " Lenz{Enter}");
    await act(async () => second.resolve());
    await waitFor(() => expect(screen.getByText("Udo Lenz")).toBeInTheDocument());
    expect(fake.calls.filter((call) => call.cmd === "add_employee").map((call) => call.args)).toMatchObject([
      { name: "Udo" },
      { name: "Udo Lenz" },
    ]);
    expect(input).toHaveValue("");
  });

  test("a refused add is shown, keeps the input and loads nothing", async () => {
    const fake = installFakeMasterData();
    fake.handlers.add_employee = () => {
      throw "Mitarbeiter konnte nicht hinzugefügt werden: disk I/O error";
    };
    const user = await showPage();
    const input = screen.getByPlaceholderText("z. B. Max Mustermann");
    await user.type(input, "Jana Ott");
    fake.calls.length = 0;
    await user.click(screen.getByRole("button", { name: "Hinzufügen" }));
    await waitFor(() => expect(alerts).toEqual(["Mitarbeiter konnte nicht hinzugefügt werden: disk I/O error"]));
    expect(fake.names()).toEqual(["add_employee"]);
    expect(input).toHaveValue("Jana Ott");
  });
});

describe("archiving", () => {
  test("the reload after a change keeps the list on screen until the new one replaces it", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Anna"), employee("2", "Bernd")] });
    const user = await showPage();
    const reply = deferred<unknown>();
    const stored = fake.handlers.get_employees_ex;
    fake.handlers.get_employees_ex = async (args, options) => {
      await reply.promise;
      return stored(args, options);
    };
    const bernd = card("Bernd");
    await user.click(within(card("Anna")).getByRole("button", { name: "Archivieren" }));
    await waitFor(() => expect(fake.names()).toContain("get_employees_ex"));
    expect(screen.queryByText("Lade …")).not.toBeInTheDocument();
    expect(card("Bernd")).toBe(bernd);
    await act(async () => reply.resolve(null));
    await waitFor(() => expect(screen.getByText("Archivierte Mitarbeiter")).toBeInTheDocument());
    expect(card("Bernd")).toBe(bernd);
  });

  test("one archived employee: no active ones, a folded toggle; reactivating brings it back", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Jana Ott", { is_archived: true })] });
    const user = await showPage();
    expect(screen.getByText("Aktive Mitarbeiter (0)")).toBeInTheDocument();
    expect(screen.getByText("Keine aktiven Mitarbeiter")).toBeInTheDocument();
    expect(screen.queryByRole("article")).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Archivierte Mitarbeiter anzeigen (1)" }));
    expect(screen.getByText("Archivierte Mitarbeiter")).toBeInTheDocument();
    const archived = card("Jana Ott");
    expect(archived).toHaveClass("md-arch-card");
    expect(within(archived).getByRole("button", { name: "Löschen" })).toHaveClass("md-danger");
    expect(within(archived).getByRole("button", { name: "Speichern" })).not.toHaveAttribute("title");
    fake.calls.length = 0;
    await user.click(within(archived).getByRole("button", { name: "Reaktivieren" }));
    await waitFor(() => expect(screen.getByText("Aktive Mitarbeiter (1)")).toBeInTheDocument());
    expect(fake.calls[0]).toMatchObject({ cmd: "archive_employee", args: { id: "1", archived: false } });
    expect(card("Jana Ott")).toHaveClass("md-emp-card");
  });

  test("archiving unfolds the archived list; a refusal is shown and unfolds nothing", async () => {
    const fake = installFakeMasterData({ projects: [project("1", "Neubau"), project("2", "Altbau")] });
    const user = await showPage();
    await user.click(screen.getByRole("button", { name: "📁 Projekte" }));
    const archive = fake.handlers.archive_project;
    fake.handlers.archive_project = () => {
      throw "Archivieren fehlgeschlagen: database is locked";
    };
    const [altbau] = screen.getAllByRole("button", { name: "Archivieren" });
    await user.click(altbau);
    await waitFor(() => expect(alerts).toEqual(["Archivieren fehlgeschlagen: database is locked"]));
    expect(screen.queryByText("Archivierte Projekte")).not.toBeInTheDocument();

    fake.handlers.archive_project = archive;
    await user.click(screen.getAllByRole("button", { name: "Archivieren" })[0]);
    await waitFor(() => expect(screen.getByText("Aktive Projekte (1)")).toBeInTheDocument());
    expect(listItems("Archivierte Projekte")).toEqual(["Altbau"]);
    expect(screen.getByText("Archivierte Projekte")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Archivierte Projekte ausblenden" })).toBeInTheDocument();
  });
});

describe("deleting archived records with time entries", () => {
  const cases = [
    {
      kind: "employee",
      cmd: "delete_employee_checked",
      setup: () =>
        installFakeMasterData({ employees: [employee("7", "Jana Ott", { is_archived: true })], entries: { "7": 2 } }),
      open: async (user: ReturnType<typeof userEvent.setup>) => {
        await user.click(screen.getByRole("button", { name: "Archivierte Mitarbeiter anzeigen (1)" }));
      },
      question:
        "Achtung: Dieser Mitarbeiter hat noch historische Zeiteinträge.\n\nWenn du fortfährst, werden alle zugehörigen Arbeitsstunden unwiderruflich gelöscht!\n\nMöchtest du trotzdem löschen?",
      gone: "Noch keine Mitarbeiter angelegt",
    },
    {
      kind: "project",
      cmd: "delete_project_checked",
      setup: () => installFakeMasterData({ projects: [project("7", "Neubau", true)], entries: { "7": 3 } }),
      open: async (user: ReturnType<typeof userEvent.setup>) => {
        await user.click(screen.getByRole("button", { name: "📁 Projekte" }));
        await user.click(screen.getByRole("button", { name: "Archivierte Projekte anzeigen (1)" }));
      },
      question:
        "Achtung: Dieses Projekt wird noch in historischen Zeiteinträgen verwendet.\n\nWenn du fortfährst, werden alle zugehörigen Arbeitsstunden dieses Projekts unwiderruflich gelöscht!\n\nMöchtest du trotzdem löschen?",
      gone: "Noch keine Projekte angelegt",
    },
  ];

  test.each(cases)("$kind: declining the question sends nothing further", async ({ cmd, setup, open, question }) => {
    const fake = setup();
    const user = await showPage();
    await open(user);
    fake.calls.length = 0;
    await user.click(screen.getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(confirms).toEqual([question]));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(fake.calls).toEqual([expect.objectContaining({ cmd, args: { id: "7", force: false } })]);
    expect(alerts).toEqual([]);
  });

  test.each(cases)(
    "$kind: confirming sends exactly one forced call, then loads",
    async ({ cmd, setup, open, gone }) => {
      const fake = setup();
      confirmAnswer = true;
      const user = await showPage();
      await open(user);
      fake.calls.length = 0;
      await user.click(screen.getByRole("button", { name: "Löschen" }));
      await waitFor(() => expect(screen.getByText(gone)).toBeInTheDocument());
      expect(fake.calls.map((c) => [c.cmd, c.args])).toEqual([
        [cmd, { id: "7", force: false }],
        [cmd, { id: "7", force: true }],
        ...LOAD.map((name) => [name, name.endsWith("_ex") ? { args: { include_archived: true } } : {}]),
      ]);
      expect(confirms).toHaveLength(1);
    },
  );

  test("a refusal of the forced call and any other refusal are shown unchanged", async () => {
    const fake = installFakeMasterData({ employees: [employee("7", "Jana Ott", { is_archived: true })] });
    fake.handlers.delete_employee_checked = () => {
      throw "Löschen fehlgeschlagen: database is locked";
    };
    const user = await showPage();
    await user.click(screen.getByRole("button", { name: "Archivierte Mitarbeiter anzeigen (1)" }));
    fake.calls.length = 0;
    await user.click(screen.getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(alerts).toEqual(["Löschen fehlgeschlagen: database is locked"]));
    expect(confirms).toEqual([]);

    confirmAnswer = true;
    fake.handlers.delete_employee_checked = (args) => {
      throw (args as { force: boolean }).force ? "database is locked" : "Es gibt 2 Zeiteinträge.";
    };
    await user.click(screen.getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(alerts).toEqual(["Löschen fehlgeschlagen: database is locked", "database is locked"]));
    expect(fake.names()).toEqual(["delete_employee_checked", "delete_employee_checked", "delete_employee_checked"]);
    expect(card("Jana Ott")).toBeInTheDocument();
  });
});

describe("overtime rate of an employee", () => {
  function rateField(name: string) {
    return within(card(name)).getByLabelText("Überstunden-Satz (€/h)");
  }
  function saveButton(name: string) {
    return within(card(name)).getByRole("button", { name: "Speichern" });
  }

  test("the stored rate shows as field text and hint; Speichern waits for a real change", async () => {
    installFakeMasterData({
      employees: [
        employee("1", "Anna", { overtime_rate_eur_h: 12.5 }),
        employee("2", "Bernd", { overtime_rate_eur_h: 1234.5 }),
      ],
    });
    const user = await showPage();
    expect(rateField("Anna")).toHaveValue("12,50");
    expect(within(card("Anna")).getByText("Aktuell: 12,50 €/h")).toBeInTheDocument();
    expect(rateField("Bernd")).toHaveValue("1234,50");
    expect(within(card("Bernd")).getByText("Aktuell: 1.234,50 €/h")).toBeInTheDocument();
    expect(saveButton("Bernd")).toBeDisabled();

    const save = saveButton("Anna");
    expect(save).toBeDisabled();
    expect(save).toHaveAttribute("title", "Keine Änderung");
    await user.clear(rateField("Anna"));
    await user.type(rateField("Anna"), "12,5");
    expect(save).toBeDisabled();
    await user.clear(rateField("Anna"));
    await user.type(rateField("Anna"), "13");
    expect(save).toBeEnabled();
    expect(save).toHaveClass("btn-primary");
    expect(save).toHaveAttribute("title", "Überstunden-Satz speichern");
  });

  test("saving sends the number, then shows its field text as stored", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Anna", { overtime_rate_eur_h: 12.5 })] });
    const user = await showPage();
    await user.clear(rateField("Anna"));
    await user.type(rateField("Anna"), " 13,5 ");
    fake.calls.length = 0;
    await user.click(saveButton("Anna"));
    await waitFor(() => expect(within(card("Anna")).getByText("Aktuell: 13,50 €/h")).toBeInTheDocument());
    expect(fake.calls[0]).toMatchObject({
      cmd: "set_employee_overtime_rate",
      args: { args: { employee_id: "1", overtime_rate_eur_h: 13.5 } },
    });
    expect(rateField("Anna")).toHaveValue("13,50");
    expect(saveButton("Anna")).toBeDisabled();
  });

  test("a rate with three decimals is saved with Enter, reads back as stored and is then left alone", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Anna", { overtime_rate_eur_h: 12.5 })] });
    const user = await showPage();
    await user.clear(rateField("Anna"));
    fake.calls.length = 0;
    await user.type(rateField("Anna"), "33,335{Enter}");
    await waitFor(() => expect(within(card("Anna")).getByText("Aktuell: 33,335 €/h")).toBeInTheDocument());
    expect(fake.calls.filter((c) => c.cmd === "set_employee_overtime_rate").map((c) => c.args)).toEqual([
      { args: { employee_id: "1", overtime_rate_eur_h: 33.335 } },
    ]);
    expect(rateField("Anna")).toHaveValue("33,335");
    expect(saveButton("Anna")).toBeDisabled();
    // Enter on an unchanged rate sends nothing.
    fake.calls.length = 0;
    await user.type(rateField("Anna"), "{Enter}");
    await settled();
    expect(fake.calls).toEqual([]);
  });

  test("a negative rate or text that is no number is refused on the page; an amount with € is sent", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Anna", { overtime_rate_eur_h: 0 })] });
    const user = await showPage();
    fake.calls.length = 0;
    for (const text of ["-1", "abc", "26,50 EUR"]) {
      await user.clear(rateField("Anna"));
      await user.type(rateField("Anna"), text);
      expect(saveButton("Anna")).toBeEnabled();
      await user.click(saveButton("Anna"));
      expect(rateField("Anna")).toHaveValue(text);
    }
    expect(alerts).toEqual(Array(3).fill("Bitte einen gültigen Überstunden-Satz eingeben (>= 0)."));
    expect(fake.calls).toEqual([]);

    await user.clear(rateField("Anna"));
    await user.type(rateField("Anna"), "26,50 €");
    await user.click(saveButton("Anna"));
    await waitFor(() => expect(within(card("Anna")).getByText("Aktuell: 26,50 €/h")).toBeInTheDocument());
    expect(fake.calls[0].args).toEqual({ args: { employee_id: "1", overtime_rate_eur_h: 26.5 } });
    expect(rateField("Anna")).toHaveValue("26,50");
  });

  test("a refused save is shown and logged; the typed text stays", async () => {
    const fake = installFakeMasterData({ employees: [employee("1", "Anna", { overtime_rate_eur_h: 12.5 })] });
    fake.handlers.set_employee_overtime_rate = () => {
      throw "UPDATE employees fehlgeschlagen: database is locked";
    };
    const user = await showPage();
    await user.clear(rateField("Anna"));
    await user.type(rateField("Anna"), "14");
    await user.click(saveButton("Anna"));
    await waitFor(() => expect(alerts).toEqual(["UPDATE employees fehlgeschlagen: database is locked"]));
    expect(consoleError).toHaveBeenCalledWith(
      "Überstunden-Satz speichern fehlgeschlagen:",
      "UPDATE employees fehlgeschlagen: database is locked",
    );
    expect(rateField("Anna")).toHaveValue("14");
  });

  test("typed rates of other employees survive the reload after a change", async () => {
    installFakeMasterData({ employees: [employee("1", "Anna"), employee("2", "Bernd")] });
    const user = await showPage();
    await user.clear(rateField("Bernd"));
    await user.type(rateField("Bernd"), "17");
    await user.click(within(card("Anna")).getByRole("button", { name: "Archivieren" }));
    await waitFor(() => expect(screen.getByText("Archivierte Mitarbeiter")).toBeInTheDocument());
    await settled();
    expect(rateField("Bernd")).toHaveValue("17");
    expect(saveButton("Bernd")).toBeEnabled();
  });
});

describe("pay grade of an employee", () => {
  const grades = [
    { id: "1", name: "Helfer", rate_eur_h: 15, rate_overtime_eur_h: 0 },
    { id: "2", name: "Facharbeiter", rate_eur_h: 12.345, rate_overtime_eur_h: 0 },
  ];

  test("the tooltip names the grade, none, or an unknown one", async () => {
    installFakeMasterData({
      grades,
      employees: [
        employee("1", "Anna", { grade_id: "2" }),
        employee("2", "Bernd"),
        employee("3", "Carla", { grade_id: "99" }),
      ],
    });
    await showPage();
    expect(within(card("Anna")).getByRole("combobox")).toHaveAttribute("title", "Facharbeiter (12,345 €/h)");
    expect(within(card("Anna")).getByRole("combobox")).toHaveValue("2");
    expect(within(card("Bernd")).getByRole("combobox")).toHaveAttribute("title", "— keine —");
    expect(within(card("Carla")).getByRole("combobox")).toHaveAttribute("title", "— unbekannt —");
  });

  test("choosing sends the grade at once; — keine — sends null; a refusal is shown and logged", async () => {
    const fake = installFakeMasterData({ grades, employees: [employee("1", "Anna")] });
    const user = await showPage();
    const select = () => within(card("Anna")).getByRole("combobox");
    fake.calls.length = 0;
    await user.selectOptions(select(), "Helfer (15,00 €/h)");
    await waitFor(() => expect(select()).toHaveValue("1"));
    expect(fake.calls[0]).toMatchObject({
      cmd: "set_employee_grade",
      args: { args: { employee_id: "1", grade_id: "1" } },
    });
    await settled();

    fake.calls.length = 0;
    await user.selectOptions(select(), "— keine —");
    await waitFor(() => expect(select()).toHaveValue(""));
    expect(fake.calls[0].args).toEqual({ args: { employee_id: "1", grade_id: null } });
    await settled();

    fake.handlers.set_employee_grade = () => {
      throw "UPDATE employees fehlgeschlagen: FOREIGN KEY constraint failed";
    };
    await user.selectOptions(select(), "Facharbeiter (12,345 €/h)");
    await waitFor(() => expect(alerts).toEqual(["UPDATE employees fehlgeschlagen: FOREIGN KEY constraint failed"]));
    expect(consoleError).toHaveBeenCalledWith(
      "Einstufung setzen fehlgeschlagen:",
      "UPDATE employees fehlgeschlagen: FOREIGN KEY constraint failed",
    );
    expect(select()).toHaveValue("");
  });
});

describe("pay grades", () => {
  async function gradesTab(user: ReturnType<typeof userEvent.setup>) {
    await user.click(screen.getByRole("button", { name: "💳 Lohnstufen" }));
  }

  test("adding: needs both texts, refuses a negative rate and text that is no number, sends name and number only", async () => {
    const fake = installFakeMasterData();
    const user = await showPage();
    await gradesTab(user);
    const name = screen.getByPlaceholderText("Bezeichnung (z. B. Spez. Facharbeiter)…");
    const rate = screen.getByPlaceholderText("€/h");
    const add = screen.getByRole("button", { name: "Hinzufügen" });
    await user.type(name, "  Facharbeiter ");
    expect(add).toBeDisabled();
    await user.type(rate, "-2");
    fake.calls.length = 0;
    await user.click(add);
    expect(alerts).toEqual(["Bitte einen gültigen Stunden-Satz eingeben."]);
    expect(fake.calls).toEqual([]);

    await user.clear(rate);
    await user.type(rate, "24,50 Euro");
    await user.click(add);
    expect(alerts).toEqual([
      "Bitte einen gültigen Stunden-Satz eingeben.",
      "Bitte einen gültigen Stunden-Satz eingeben.",
    ]);
    expect(fake.calls).toEqual([]);
    expect(rate).toHaveValue("24,50 Euro");

    await user.clear(rate);
    await user.type(rate, "18,5 €/h");
    await user.click(add);
    await waitFor(() => expect(screen.getByText("18,50 €/h")).toBeInTheDocument());
    expect(fake.calls[0]).toMatchObject({
      cmd: "add_grade",
      args: { args: { name: "Facharbeiter", rate_eur_h: 18.5 } },
    });
    expect(name).toHaveValue("");
    expect(rate).toHaveValue("");
  });

  test("editing goes through two prompts; a cancel at either changes nothing", async () => {
    const fake = installFakeMasterData({
      grades: [
        { id: "1", name: "Helfer", rate_eur_h: 20, rate_overtime_eur_h: 0 },
        { id: "2", name: "Meister", rate_eur_h: 12.5, rate_overtime_eur_h: 0 },
      ],
    });
    const prompts: [string, string | undefined][] = [];
    let answers: (string | null)[] = [];
    vi.spyOn(window, "prompt").mockImplementation((message, prefill) => {
      prompts.push([String(message), prefill]);
      return answers.shift() ?? null;
    });
    const user = await showPage();
    await gradesTab(user);
    const [helfer, meister] = screen.getAllByRole("button", { name: "Bearbeiten" });
    fake.calls.length = 0;

    answers = [null];
    await user.click(helfer);
    answers = ["   "];
    await user.click(helfer);
    answers = ["Helfer", null];
    await user.click(helfer);
    expect(prompts).toEqual([
      ["Bezeichnung bearbeiten:", "Helfer"],
      ["Bezeichnung bearbeiten:", "Helfer"],
      ["Bezeichnung bearbeiten:", "Helfer"],
      ["Stunden-Satz (€/h):", "20"],
    ]);
    answers = ["Meister", "-1"];
    await user.click(meister);
    expect(prompts.at(-1)).toEqual(["Stunden-Satz (€/h):", "12,5"]);
    answers = ["Meister", "zwölf"];
    await user.click(meister);
    expect(alerts).toEqual(["Ungültiger Betrag.", "Ungültiger Betrag."]);
    expect(fake.calls).toEqual([]);

    answers = [" Vorarbeiter ", ""];
    await user.click(meister);
    await waitFor(() => expect(screen.getByText("Vorarbeiter")).toBeInTheDocument());
    expect(fake.calls[0]).toMatchObject({
      cmd: "update_grade",
      args: { args: { id: "2", name: "Vorarbeiter", rate_eur_h: 0 } },
    });
    expect(screen.getByText("0,00 €/h")).toBeInTheDocument();
  });

  test("deleting asks first; only consent sends it; a refusal is shown", async () => {
    const fake = installFakeMasterData({
      grades: [{ id: "1", name: "Helfer", rate_eur_h: 15, rate_overtime_eur_h: 0 }],
    });
    const user = await showPage();
    await gradesTab(user);
    fake.calls.length = 0;
    await user.click(screen.getByRole("button", { name: "Löschen" }));
    await waitFor(() =>
      expect(confirms).toEqual([
        "Einstufung wirklich löschen?\n(Allen zugeordneten Mitarbeitern wird die Einstufung entfernt.)",
      ]),
    );
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(fake.calls).toEqual([]);

    confirmAnswer = true;
    const refused = "Lohnstufe konnte nicht gelöscht werden: FOREIGN KEY constraint failed";
    const deleteGrade = fake.handlers.delete_grade;
    fake.handlers.delete_grade = () => {
      throw refused;
    };
    await user.click(screen.getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(alerts).toEqual([refused]));
    expect(fake.names()).toEqual(["delete_grade"]);
    expect(fake.calls[0].args).toEqual({ id: "1" });

    fake.handlers.delete_grade = deleteGrade;
    await user.click(screen.getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(screen.getByText("Noch keine Einstufungen angelegt")).toBeInTheDocument());
    expect(fake.names()).toEqual(["delete_grade", "delete_grade", ...LOAD]);
  });
});

test("a meal option is deleted on the first click, without a question", async () => {
  const fake = installFakeMasterData({ foods: [{ id: "3", name: "Pizzeria" }] });
  const user = await showPage();
  await user.click(screen.getByRole("button", { name: "🍽️ Verpflegung (Essen)" }));
  fake.calls.length = 0;
  await user.click(screen.getByRole("button", { name: "Löschen" }));
  await waitFor(() => expect(screen.getByText("Noch keine Restaurants angelegt")).toBeInTheDocument());
  expect(fake.names()).toEqual(["delete_food", ...LOAD]);
  expect(fake.calls[0].args).toEqual({ id: "3" });
  expect(confirms).toEqual([]);
});

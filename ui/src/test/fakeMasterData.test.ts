// The stand-in answers as the native commands do, so that page tests against it hold there too.
import { afterEach, describe, expect, test } from "vitest";
import { employee, installFakeMasterData, project } from "./fakeMasterData";

const invoke = (cmd: string, args: Record<string, unknown> = {}) => window.__HOURLOOM__!.invoke(cmd, args);
const ALL = { args: { include_archived: true } };

afterEach(() => {
  delete window.__HOURLOOM__;
});

describe("the master-data stand-in", () => {
  test("stores names trimmed of Unicode white space and lists them by name in byte order", async () => {
    installFakeMasterData();
    for (const name of ["Salat", "\u3000Pizza\u0085", "\u00A0Döner ", "2Gang", "Äpfel", " \t"]) {
      await invoke("add_food", { id: "x", name });
    }
    const foods = (await invoke("get_foods")) as { name: string }[];
    expect(foods.map((f) => f.name)).toEqual(["", "2Gang", "Döner", "Pizza", "Salat", "Äpfel"]);
  });

  test("reads ids as numbers: a sign or leading zeros name the same row, white space names none", async () => {
    const fake = installFakeMasterData({ employees: [employee("7", "Anna")], foods: [{ id: "4", name: "Pizza" }] });
    await invoke("archive_employee", { id: "+007", archived: true });
    expect(fake.store.employees[0].is_archived).toBe(true);
    await expect(invoke("archive_employee", { id: " 7", archived: false })).rejects.toBe("Ungültige Mitarbeiter-ID");
    expect(await invoke("get_employees_ex", { args: { include_archived: false } })).toEqual([]);
    expect(await invoke("delete_food", { id: "abc" })).toBeNull();
    await invoke("delete_food", { id: "004" });
    expect(fake.store.foods).toEqual([]);
  });

  test("a database that refuses: changes answer their texts, lists answer empty", async () => {
    const fake = installFakeMasterData({ projects: [project("1", "Neubau")] });
    fake.store.databaseError = "database is locked";
    await expect(invoke("add_project", { id: "x", name: "Dach" })).rejects.toBe(
      "Projekt konnte nicht hinzugefügt werden: database is locked",
    );
    await expect(invoke("delete_project_checked", { id: "1", force: false })).rejects.toBe(
      "Löschen fehlgeschlagen: database is locked",
    );
    expect(await invoke("get_projects_ex", ALL)).toEqual([]);
    fake.store.databaseError = undefined;
    expect(await invoke("get_projects_ex", ALL)).toEqual([project("1", "Neubau")]);
  });

  test("grades: negative rates store nothing, an update without overtime rate stores 0, frozen grades stay", async () => {
    const fake = installFakeMasterData({
      employees: [employee("1", "Anna", { grade_id: "3" })],
      grades: [{ id: "3", name: "Meister", rate_eur_h: 30, rate_overtime_eur_h: 5 }],
      gradeEntries: { "3": 1 },
    });
    expect(await invoke("add_grade", { args: { name: "Neu", rate_eur_h: 20, rate_overtime_eur_h: -0.5 } })).toBeNull();
    await invoke("update_grade", { args: { id: "3", name: " Meister II ", rate_eur_h: 31 } });
    expect(await invoke("get_grades")).toEqual([
      { id: "3", name: "Meister II", rate_eur_h: 31, rate_overtime_eur_h: 0 },
    ]);
    await expect(invoke("delete_grade", { id: "3" })).rejects.toMatch(
      /^Lohnstufe konnte nicht gelöscht werden: Sie ist in gespeicherten Zeiteinträgen festgeschrieben\./,
    );
    expect(fake.store.employees[0].grade_id).toBe("3");
    fake.store.gradeEntries = {};
    await invoke("delete_grade", { id: "3" });
    expect(fake.store).toMatchObject({ grades: [], employees: [{ grade_id: null }] });
  });
});

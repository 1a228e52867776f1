#!/usr/bin/env python3
"""Desktop flows in the real window, driven with the keyboard as a user would, under openbox.

1. Timesheet: a week typed into the week field (a text field in this web view) is saved through
   the window's bridge. With unsaved input the close request asks the guard's question, in a dialog
   transient for the window; declining keeps the window and the input (the next close asks again),
   accepting ends the program with status 0.
2. Without unsaved input the close request ends the program at once with status 0.
3. "Speicherort wählen …" on an existing database file opens it without an overwrite question; its
   data shows on the reports page, whose report.csv goes through the real GTK save dialog (started
   in Documents; then a typed path) and holds exactly the report's bytes.
"""
import argparse
import datetime
import json
import re
import sqlite3
import sys
import time
from pathlib import Path

from desktop_session import Desktop, Failure, colour_rows, css_text, find_colour, german_decimal, hex_colour, \
    primary_button_colour, run_test, wait_for

EMPLOYEE = "Jörg Müller"
PROJECT = "Umbau Süd"
GUARD_TITLE = "Änderungen verwerfen?"
LOCATION_TITLE = "Datenbank speichern/auswählen …"
EXPORT_TITLE = "CSV exportieren …"
# From the page's start, Tab reaches the four navigation links, "DB-Info", "Speicherort wählen …",
# the options button, then the timesheet page: employee select, week field, "Woche füllen", and
# Monday's first row (project, hours, overtime).
TABS_TO_LOCATION = 6
TABS_TO_EMPLOYEE = 8
# From Monday's first overtime field to the save button: two more rows and the meal of Monday
# (7 fields), five more days of three rows and a meal (50), then the button.
TABS_OVERTIME_TO_SAVE = 58


def page_ready(desktop, window, border):
    """True once the timesheet page shows its employee select (the stylesheet's border below the bar)."""
    shot = desktop.screenshot_rgb(window)
    return shot is not None and len(colour_rows(shot, shot[0] // 2, border, 30, 300)) >= 2


def hero_border(dist):
    match = re.search(r"\.ts-hero-select\s*\{[^}]*?border\s*:\s*1px solid (#[0-9a-fA-F]{3,6})\b", css_text(dist))
    if not match:
        raise Failure("the stylesheet gives the employee select no border colour")
    return hex_colour(match.group(1))


def transient_for(desktop, window):
    match = re.search(r"window id # (0x[0-9a-fA-F]+)", desktop.xprop("-id", window, "WM_TRANSIENT_FOR"))
    return int(match.group(1), 16) if match else None


def seed(desktop, host, database=None):
    """A database with one employee on a pay grade, one project and one meal option, and the
    entries given; the path in settings.json is the default one unless `database` is given."""
    requests = [{"cmd": "confirm_default_db_path", "args": {}}]
    if database is not None:
        requests.append({"cmd": "set_db_path", "args": {"args": {"new_path": str(database)}}})
    desktop.ipc(host, requests)
    desktop.ipc(host, [
        {"cmd": "add_employee", "args": {"id": "", "name": EMPLOYEE}},
        {"cmd": "add_project", "args": {"id": "", "name": PROJECT}},
        {"cmd": "add_food", "args": {"id": "", "name": "Gasthaus „Zur Linde“"}},
        {"cmd": "add_grade", "args": {"args": {"name": "Facharbeiter", "rate_eur_h": 20.5}}},
    ])
    employees, projects, grades = desktop.ipc(host, [
        {"cmd": "get_employees", "args": {}}, {"cmd": "get_projects", "args": {}}, {"cmd": "get_grades", "args": {}}])
    employee, project = employees[0]["id"], projects[0]["id"]
    desktop.ipc(host, [
        {"cmd": "set_employee_grade", "args": {"args": {"employee_id": employee, "grade_id": grades[0]["id"]}}},
        {"cmd": "set_employee_overtime_rate", "args": {"args": {"employee_id": employee, "overtime_rate_eur_h": 31.25}}},
    ])
    return employee, project


def save_today(desktop, host, employee, project):
    today = datetime.date.today()
    year, week, _ = today.isocalendar()
    desktop.ipc(host, [{"cmd": "save_timesheet", "args": {"payload": {
        "employee_id": employee, "week": f"{year}-W{week:02d}",
        "days": [{"date": today.isoformat(), "food_id": None,
                  "rows": [{"project_id": project, "hours": 1234.5, "overtime": 0.75}]}]}}}])
    [rows] = desktop.ipc(host, [{"cmd": "list_entries", "args": {"args": {"from": today.isoformat(),
                                                                                 "to": today.isoformat()}}}])
    cost = sum(row["cost_eur"] for row in rows)
    numbers = ";".join(german_decimal(v) for v in (1234.5, 1234.5 - 0.75, 0.75, cost))
    header = "Mitarbeiter;Projekt;Gesamtstunden;Normalstunden;Überstunden;Kosten (€)"
    return ("\ufeff" + "\n".join([header, f"{EMPLOYEE};{PROJECT};{numbers}", f"Gesamt;;{numbers}"])).encode()


def timesheet_and_close(args, desktop, border):
    employee, _ = seed(desktop, args.ipc)
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)

    # The employee, then the week typed as text, then Monday's first row, then save.
    desktop.keys(window, *["Tab"] * TABS_TO_EMPLOYEE, "Down", "Tab", "ctrl+a")
    desktop.type(window, "2024-W10")
    desktop.keys(window, "Tab", "Tab", "Down", "Tab")
    desktop.type(window, "7,5")
    desktop.keys(window, "Tab")
    desktop.type(window, "1,5")
    desktop.keys(window, *["Tab"] * TABS_OVERTIME_TO_SAVE, "Return", pause=0.05)

    def saved():
        [rows] = desktop.ipc(args.ipc, [{"cmd": "list_entries",
                                             "args": {"args": {"from": "2024-03-04", "to": "2024-03-09"}}}])
        return rows
    rows = wait_for("the week saved from the window", 20, saved, interval=0.5)
    got = [(r["employee_id"], r["work_date"], r["hours"], r["overtime"]) for r in rows]
    if got != [(employee, "2024-03-04", 7.5, 1.5)]:
        raise Failure(f"the saved week holds {got!r}")

    # Unsaved input: Saturday's meal, one field before the save button.
    desktop.keys(window, "shift+Tab", "Down")
    desktop.save_screenshot(window, "desktop_close_unsaved.png")
    before = desktop.screenshot_rgb(window)
    desktop.close_request(window)
    question = desktop.window(program, GUARD_TITLE, timeout=20)
    if transient_for(desktop, question) != int(window):
        raise Failure("the guard's question is not transient for the window")
    desktop.save_screenshot(question, "desktop_close_question.png")
    desktop.keys(question, "Escape")
    wait_for("the question to close", 10, lambda: not desktop.windows_named(GUARD_TITLE))
    time.sleep(1)
    if program.poll() is not None:
        raise Failure(f"declining the question ended the program (status {program.returncode})")
    after = desktop.screenshot_rgb(window)
    if before is None or after is None or before[2] != after[2]:
        raise Failure("declining the question changed the page")

    # Still unsaved: asked again; accepting closes.
    desktop.close_request(window)
    question = desktop.window(program, GUARD_TITLE, timeout=20)
    desktop.keys(question, "Return")
    status = wait_for("the program to end", 20, lambda: program.poll() is not None and (program.returncode,))
    if status != (0,):
        raise Failure(f"the program ended with status {status[0]}, expected 0")

    # Nothing unsaved: the close request ends the program at once.
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)
    asked = time.monotonic()
    desktop.close_request(window)
    status = wait_for("the program to end", 10, lambda: program.poll() is not None and (program.returncode,))
    if status != (0,):
        raise Failure(f"the program ended with status {status[0]}, expected 0")
    print(f"close without unsaved input: {time.monotonic() - asked:.3f} s")


def location_and_export(args, desktop, border):
    usb = desktop.scratch / "usb"
    usb.mkdir()
    chosen = usb / "hourloom.sqlite3"
    employee, project = seed(desktop, args.ipc, database=chosen)
    expected = save_today(desktop, args.ipc, employee, project)
    # Back on the default file, which holds nothing.
    desktop.ipc(args.ipc, [{"cmd": "confirm_default_db_path", "args": {}}])
    if json.loads(desktop.settings.read_text(encoding="utf-8"))["db_path"] == str(chosen):
        raise Failure("the settings still name the chosen file")
    stored = chosen.read_bytes()

    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)
    desktop.keys(window, *["Tab"] * TABS_TO_LOCATION, "Return")
    dialog = desktop.window(program, LOCATION_TITLE, timeout=20)
    if transient_for(desktop, dialog) != int(window):
        raise Failure("the database dialog is not transient for the window")
    desktop.keys(dialog, "ctrl+a")
    desktop.type(dialog, str(chosen))
    desktop.keys(dialog, "Return")
    wait_for("settings.json to name the chosen file", 20,
             lambda: json.loads(desktop.settings.read_text(encoding="utf-8"))["db_path"] == str(chosen))
    with sqlite3.connect(f"file:{chosen}?mode=ro", uri=True) as db:
        names = [name for (name,) in db.execute("SELECT name FROM employees")]
    if names != [EMPLOYEE]:
        raise Failure(f"the chosen file now holds the employees {names!r}")
    # The page confirms the switch in a notice of its own ("Speicherort gesetzt."), titled Hourloom.
    wait_for("the page's notice", 20, lambda: len(desktop.windows_named("Hourloom")) == 2)
    notice = [w for w in desktop.windows_named("Hourloom") if w != window][0]
    desktop.keys(notice, "Return")
    wait_for("the notice to close", 10, lambda: len(desktop.windows_named("Hourloom")) == 1)

    # The reports page ("Reports", the third link) shows the chosen file's data; its export button
    # follows the primary button "Laden".
    desktop.keys(window, "shift+Tab", "shift+Tab", "shift+Tab", "Return")
    colour = primary_button_colour(args.dist)
    load = wait_for("the reports page", 20,
                    lambda: (shot := desktop.screenshot_rgb(window)) is not None and find_colour(shot, colour, 100, 70))
    desktop.save_screenshot(window, "desktop_reports.png")

    def export(path_text=None):
        desktop.click(window, *load)
        desktop.keys(window, "Tab", "Return")
        dialog = desktop.window(program, EXPORT_TITLE, timeout=20)
        if path_text is not None:
            desktop.keys(dialog, "ctrl+a")
            desktop.type(dialog, path_text)
        desktop.keys(dialog, "Return")

    # The dialog starts in Documents: its suggested name is written there.
    report = desktop.documents / "report.csv"
    export()
    wait_for("report.csv in Documents", 20, lambda: report.exists() and report.stat().st_size > 0)
    time.sleep(0.3)
    if report.read_bytes() != expected:
        raise Failure(f"report.csv holds {report.read_bytes()!r}, expected {expected!r}")

    typed = desktop.scratch / "Exporte März" / "bericht.csv"
    typed.parent.mkdir()
    export(str(typed))
    wait_for("the typed export path", 20, lambda: typed.exists() and typed.stat().st_size > 0)
    time.sleep(0.3)
    if typed.read_bytes() != expected:
        raise Failure(f"{typed.name} holds {typed.read_bytes()!r}, expected {expected!r}")
    if chosen.read_bytes() != stored:
        raise Failure("the chosen database file changed, though nothing was saved")
    desktop.close_request(window)
    wait_for("the program to end", 10, lambda: program.poll() is not None)


def run(args):
    border = hero_border(args.dist)
    flows = {"timesheet_and_close": timesheet_and_close, "location_and_export": location_and_export}
    for name, flow in flows.items():
        with Desktop(args.artefacts, f"desktop_{name}") as desktop:
            desktop.start_display()
            started = time.monotonic()
            flow(args, desktop, border)
            print(f"{name}: {time.monotonic() - started:.1f} s")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--ipc", required=True, help="the command host, to prepare and read the database")
    parser.add_argument("--dist", required=True, help="the built page (ui/dist)")
    parser.add_argument("--artefacts", required=True, help="folder for screenshots and logs")
    return parser.parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop window flows", run, parse_args))

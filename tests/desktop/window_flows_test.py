#!/usr/bin/env python3
"""Desktop flows in the real window, driven with the keyboard as a user would, under openbox.

1. Timesheet: a week typed into the week field (a text field in this web view) is saved through
   the window's bridge. With unsaved input the close request asks the guard's question, in a dialog
   transient for the window; declining it (Escape, or Return: its default is the safe answer)
   keeps the window and the input (the next close asks again), accepting ends the program with
   status 0.
2. Without unsaved input the close request ends the program at once with status 0.
3. "Speicherort wählen …" on an existing database file opens it without an overwrite question; its
   data shows on the reports page, whose report.csv goes through the real GTK save dialog (started
   in Documents; then a typed path) and holds exactly the report's bytes.
"""
import datetime
import json
import re
import sqlite3
import sys
import time
from pathlib import Path

from desktop_session import Desktop, Failure, colour_rows, css_text, find_colour, german_decimal, hex_colour, \
    primary_button_colour, run_flows, run_test, wait_for, window_test_arguments

EMPLOYEE = "Jörg Müller"
PROJECT = "Umbau Süd"
GUARD_TITLE = "Änderungen verwerfen?"
LOCATION_TITLE = "Datenbank speichern/auswählen …"
EXPORT_TITLE = "CSV exportieren …"
# A press in the page's left margin, beside the employee select, puts the start of Tab there: the
# next Tab reaches the employee select, two Shift+Tab from there "...", then "Speicherort wählen …".
MARGIN = (40, 100)
# On the timesheet page Tab goes: employee select, week field, "Woche füllen", then per day the first
# row (project, hours, overtime), the day's meal and two more rows. From Monday's first overtime
# field to the save button: Monday's meal and two rows (7 fields), five more days of 10, the button.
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


def dismiss_notice(desktop, window):
    """Waits for the page's notice (a message dialog titled Hourloom, transient for the window)
    and closes it with Return."""
    def notice():
        others = [w for w in desktop.windows_named("Hourloom") if w != window]
        return others[0] if others else None
    shown = wait_for("the page's notice", 30, notice)
    if transient_for(desktop, shown) != int(window):
        raise Failure("the page's notice is not transient for the window")
    desktop.keys(shown, "Return")
    wait_for("the notice to close", 20, lambda: desktop.windows_named("Hourloom") == [window])


def written(path, expected):
    """Waits for the export at path to hold exactly the expected bytes."""
    try:
        wait_for(f"{path.name} written", 30, lambda: path.exists() and path.read_bytes() == expected, interval=0.2)
    except Failure:
        held = path.read_bytes() if path.exists() else None
        raise Failure(f"{path} holds {held!r}, expected {expected!r}") from None


def timesheet_and_close(args, desktop, border):
    employee, _ = seed(desktop, args.ipc)
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)

    # The employee, then the week typed as text, then Monday's first row, then save.
    desktop.settle(window, "the timesheet page to settle")
    desktop.click(window, *MARGIN)
    desktop.keys(window, "Tab")
    chosen = desktop.press_until_changed(window, "Down", "the employee chosen")
    desktop.keys(window, "Tab", "ctrl+a")
    desktop.type(window, "2024-W10")
    desktop.keys(window, "Tab")
    # The typed week's dates are loaded before anything is typed into them: a late reply would
    # replace the typing.
    desktop.settle(window, "the typed week loaded", unlike=chosen)
    desktop.save_screenshot(window, "desktop_week_typed.png")
    desktop.keys(window, "Tab")
    desktop.press_until_changed(window, "Down", "Monday's project chosen")
    desktop.keys(window, "Tab")
    desktop.type(window, "7,5")
    desktop.keys(window, "Tab")
    desktop.type(window, "1,5")
    desktop.keys(window, *["Tab"] * TABS_OVERTIME_TO_SAVE, "Return", pause=0.05)

    def saved():
        [rows] = desktop.ipc(args.ipc, [{"cmd": "list_entries",
                                             "args": {"args": {"from": "2024-03-04", "to": "2024-03-09"}}}])
        return rows
    rows = wait_for("the week saved from the window", 60, saved, interval=0.5)
    got = [(r["employee_id"], r["work_date"], r["hours"], r["overtime"]) for r in rows]
    if got != [(employee, "2024-03-04", 7.5, 1.5)]:
        raise Failure(f"the saved week holds {got!r}")

    # Unsaved input in Saturday's last field, one before the save button; the focus back on the
    # button, where no caret blinks.
    desktop.keys(window, "shift+Tab")
    desktop.type(window, "2")
    desktop.keys(window, "Tab")
    # Longer than the save button shows its success.
    before = desktop.settle(window, "the unsaved input shown", quiet=2.0)
    desktop.save_screenshot(window, "desktop_close_unsaved.png")
    # Escape declines; so does Return, since the safe answer is the default of this question.
    for key in ("Escape", "Return"):
        desktop.close_request(window)
        question = desktop.window(program, GUARD_TITLE, timeout=30)
        if transient_for(desktop, question) != int(window):
            raise Failure("the guard's question is not transient for the window")
        desktop.save_screenshot(question, "desktop_close_question.png")
        desktop.keys(question, key)
        wait_for("the question to close", 20, lambda: not desktop.windows_named(GUARD_TITLE))
        after = desktop.settle(window, "the page after the question", quiet=2.0)
        if program.poll() is not None:
            raise Failure(f"{key} on the question ended the program (status {program.returncode})")
        if before[2] != after[2]:
            desktop.save_screenshot(window, "desktop_close_declined.png")
            raise Failure(f"{key} on the question changed the page")

    # Still unsaved: asked again; its OK button (Alt+O) closes.
    desktop.close_request(window)
    question = desktop.window(program, GUARD_TITLE, timeout=30)
    desktop.keys(question, "alt+o")
    status = wait_for("the program to end", 30, lambda: program.poll() is not None and (program.returncode,))
    if status != (0,):
        raise Failure(f"the program ended with status {status[0]}, expected 0")

    # Nothing unsaved: the close request ends the program at once.
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)
    asked = time.monotonic()
    desktop.close_request(window)
    status = wait_for("the program to end", 30, lambda: program.poll() is not None and (program.returncode,))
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
    desktop.settle(window, "the timesheet page to settle")
    desktop.click(window, *MARGIN)
    desktop.keys(window, "Tab", "shift+Tab", "shift+Tab", "Return")
    dialog = desktop.window(program, LOCATION_TITLE, timeout=30)
    if transient_for(desktop, dialog) != int(window):
        raise Failure("the database dialog is not transient for the window")
    desktop.keys(dialog, "ctrl+a")
    desktop.type(dialog, str(chosen))
    desktop.keys(dialog, "Return")
    wait_for("settings.json to name the chosen file", 30,
             lambda: json.loads(desktop.settings.read_text(encoding="utf-8"))["db_path"] == str(chosen))
    with sqlite3.connect(f"file:{chosen}?mode=ro", uri=True) as db:
        names = [name for (name,) in db.execute("SELECT name FROM employees")]
    if names != [EMPLOYEE]:
        raise Failure(f"the chosen file now holds the employees {names!r}")
    # The page confirms the switch in a notice of its own ("Speicherort gesetzt.").
    dismiss_notice(desktop, window)

    # The reports page ("Reports", the third link) shows the chosen file's data; its export button
    # follows the primary button "Laden".
    desktop.keys(window, "shift+Tab", "shift+Tab", "shift+Tab")
    timesheet = desktop.settle(window, "the focus on the link")
    desktop.keys(window, "Return")
    # The timesheet's "Woche füllen" has the same colour: the page must have changed first.
    reports = desktop.settle(window, "the reports page", unlike=timesheet)
    load = find_colour(reports, primary_button_colour(args.dist), 100, 70)
    if load is None:
        desktop.save_screenshot(window, "desktop_reports.png")
        raise Failure("the reports page shows no primary button")
    desktop.save_screenshot(window, "desktop_reports.png")

    def export(path_text=None):
        desktop.click(window, *load)
        desktop.settle(window, "the report loaded")
        desktop.keys(window, "Tab", "Return")
        dialog = desktop.window(program, EXPORT_TITLE, timeout=30)
        if path_text is not None:
            desktop.keys(dialog, "ctrl+a")
            desktop.type(dialog, path_text)
        desktop.keys(dialog, "Return")
        # The page says where it wrote the file ("CSV exportiert: …").
        dismiss_notice(desktop, window)

    # The dialog starts in Documents: its suggested name is written there.
    report = desktop.documents / "report.csv"
    export()
    written(report, expected)

    typed = desktop.scratch / "Exporte März" / "bericht.csv"
    typed.parent.mkdir()
    export(str(typed))
    written(typed, expected)
    if chosen.read_bytes() != stored:
        raise Failure("the chosen database file changed, though nothing was saved")
    desktop.close_request(window)
    wait_for("the program to end", 30, lambda: program.poll() is not None)


def run(args):
    border = hero_border(args.dist)
    flows = {"timesheet_and_close": timesheet_and_close, "location_and_export": location_and_export}
    run_flows(args, flows, "desktop_", border)


def parse_args():
    parser = window_test_arguments(__doc__)
    parser.add_argument("--flow", action="append", help="run only this flow (repeatable)")
    return parser.parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop window flows", run, parse_args))

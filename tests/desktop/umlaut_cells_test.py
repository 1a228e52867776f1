#!/usr/bin/env python3
"""Capital umlauts keep their dots in the cells of the reports page that cut long names, in the
real window (WebKitGTK).

"Anne Weiß" on "Olmühle" and "Änne Weiß" on "Ölmühle" with the same hours give two rows of the
group table and two lines of the project costs that differ only in the dots of Ä and Ö. Where a
cell clipped its glyphs to a line box lower than the capitals, the two rows would look the same.
"""
import datetime
import sys

from desktop_session import Desktop, Failure, primary_button_colour, find_colour, run_test, wait_for, \
    window_test_arguments
from window_flows_test import MARGIN, hero_border, page_ready

ROWS = [("Anne Weiß", "Olmühle"), ("Änne Weiß", "Ölmühle")]
# Text is drawn in #0f0f0f and the headings in #666; the lightest text colour is darker than this.
INK = 140
# Rows of ink closer than this belong to one line of text (the dots stand apart from the letter).
GAP = 3


def seed(desktop, host):
    desktop.ipc(host, [{"cmd": "confirm_default_db_path", "args": {}}])
    desktop.ipc(host, [{"cmd": cmd, "args": {"id": "", "name": row[column]}}
                       for column, cmd in enumerate(["add_employee", "add_project"]) for row in ROWS])
    employees, projects = desktop.ipc(host, [{"cmd": "get_employees", "args": {}}, {"cmd": "get_projects", "args": {}}])
    employee = {record["name"]: record["id"] for record in employees}
    project = {record["name"]: record["id"] for record in projects}
    today = datetime.date.today()
    year, week, _ = today.isocalendar()
    desktop.ipc(host, [{"cmd": "save_timesheet", "args": {"payload": {
        "employee_id": employee[name], "week": f"{year}-W{week:02d}",
        "days": [{"date": today.isoformat(), "food_id": None,
                  "rows": [{"project_id": project[place], "hours": 2.5, "overtime": 0}]}]}}} for name, place in ROWS])


def text_lines(shot, right):
    """The lines of text in the columns left of `right`: (top, bottom, pixels) of each run of rows
    holding ink, runs closer than GAP joined."""
    width, height, pixels = shot
    inked = []
    for y in range(height):
        row = pixels[y * width * 3:(y * width + right) * 3]
        if any(max(row[x:x + 3]) < INK for x in range(0, len(row), 3)):
            inked.append(y)
    lines = []
    for y in inked:
        if lines and y - lines[-1][1] <= GAP:
            lines[-1][1] = y
        else:
            lines.append([y, y])
    return [(top, bottom, [pixels[y * width * 3:(y * width + right) * 3] for y in range(top, bottom + 1)])
            for top, bottom in lines]


def alike(a, b):
    """Two lines of text that differ in no more than a few pixels of antialiasing."""
    if len(a[2]) != len(b[2]):
        return False
    differing = sum(1 for row_a, row_b in zip(a[2], b[2]) for x in range(0, len(row_a), 3)
                    if abs(row_a[x] - row_b[x]) > 60)
    return differing <= 4


def umlaut_cells(args, desktop):
    seed(desktop, args.ipc)
    border = hero_border(args.dist)
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)
    timesheet = desktop.settle(window, "the timesheet page to settle")
    # From the employee select back over "...", "Speicherort wählen …", "DB-Info", "Lohnkosten" to
    # "Reports".
    desktop.click(window, *MARGIN)
    desktop.keys(window, "Tab", *["shift+Tab"] * 5, "Return")
    reports = desktop.settle(window, "the reports page", unlike=timesheet)
    load = find_colour(reports, primary_button_colour(args.dist), 100, 70)
    if load is None:
        raise Failure("the reports page shows no primary button")
    desktop.click(window, *load)
    desktop.keys(window, "Tab")
    shot = desktop.settle(window, "the report loaded", unlike=reports)
    desktop.save_screenshot(window, "desktop_umlaut_cells.png")

    # The left third holds the names of the group table and of the project costs.
    lines = text_lines(shot, shot[0] // 3)
    if len(lines) < 10:
        raise Failure(f"only {len(lines)} lines of text on the reports page")
    same = [(a[0], b[0]) for a, b in zip(lines, lines[1:]) if alike(a, b)]
    if same:
        raise Failure(f"neighbouring lines of text that look the same (tops {same}): the dots of Ä and Ö are cut")


def run(args):
    with Desktop(args.artefacts, "desktop_umlaut_cells") as desktop:
        desktop.start_display()
        try:
            umlaut_cells(args, desktop)
        except Failure:
            desktop.save_screen("desktop_umlaut_cells_failed.png")
            raise


def parse_args():
    return window_test_arguments(__doc__).parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop umlaut cells", run, parse_args))

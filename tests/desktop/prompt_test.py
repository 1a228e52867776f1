#!/usr/bin/env python3
"""The web view's text prompt in the real window, under openbox: "Bearbeiten" of a pay grade asks
for the new name in a dialog that is modal and transient for the window; cancelling it changes
nothing.
"""
import re
import sys

from desktop_session import Desktop, Failure, run_test, wait_for, window_test_arguments
from window_flows_test import MARGIN, hero_border, page_ready, transient_for

GRADE = {"name": "Polier", "rate_eur_h": 12.5}
# From the employee select, Shift+Tab passes "...", "Speicherort wählen …", "DB-Info", then the
# links Lohnkosten, Reports and Stammdaten.
BACK_TO_MASTER_DATA_LINK = 6
# From the link: Reports, Lohnkosten, the three top-bar buttons, then the tabs Mitarbeiter,
# Projekte and Lohnstufen.
TABS_LINK_TO_GRADES_TAB = 8
# From the tab: the meal-option tab, the name and rate inputs ("Hinzufügen" is disabled while they
# are empty), then the grade's "Bearbeiten".
TABS_GRADES_TAB_TO_EDIT = 4


def window_state(desktop, window):
    return desktop.xprop("-id", window, "_NET_WM_STATE")


def run(args):
    with Desktop(args.artefacts, "desktop_prompt") as desktop:
        desktop.start_display()
        try:
            grade_prompt(args, desktop, hero_border(args.dist))
        except Failure:
            desktop.save_screen("desktop_prompt_failed.png")
            raise


def grade_prompt(args, desktop, border):
    desktop.ipc(args.ipc, [{"cmd": "confirm_default_db_path", "args": {}},
                           {"cmd": "add_grade", "args": {"args": GRADE}}])
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the timesheet page", 60, lambda: page_ready(desktop, window, border), interval=0.2)
    timesheet = desktop.settle(window, "the timesheet page to settle")
    desktop.click(window, *MARGIN)
    desktop.keys(window, "Tab", *["shift+Tab"] * BACK_TO_MASTER_DATA_LINK, "Return")
    master_data = desktop.settle(window, "the master-data page", unlike=timesheet)
    desktop.keys(window, *["Tab"] * TABS_LINK_TO_GRADES_TAB, "Return")
    desktop.settle(window, "the grades tab", unlike=master_data)
    desktop.save_screenshot(window, "desktop_prompt_grades.png")
    desktop.keys(window, *["Tab"] * TABS_GRADES_TAB_TO_EDIT, "Return")

    def prompt():
        others = [w for w in desktop.windows_named("Hourloom") if w != window]
        return others[0] if others else None
    shown = wait_for("the prompt for the grade's name", 30, prompt)
    desktop.save_screenshot(shown, "desktop_prompt_shown.png")
    if transient_for(desktop, shown) != int(window):
        raise Failure("the prompt is not transient for the window")
    if not re.search(r"\b_NET_WM_STATE_MODAL\b", window_state(desktop, shown)):
        raise Failure(f"the prompt is not modal: {window_state(desktop, shown)!r}")

    # Cancelled: the prompt closes and the grade stays as it was.
    desktop.keys(shown, "Escape")
    wait_for("the prompt to close", 20, lambda: desktop.windows_named("Hourloom") == [window])
    [grades] = desktop.ipc(args.ipc, [{"cmd": "get_grades", "args": {}}])
    if [(g["name"], g["rate_eur_h"]) for g in grades] != [(GRADE["name"], GRADE["rate_eur_h"])]:
        raise Failure(f"cancelling the prompt changed the grades: {grades!r}")
    desktop.close_request(window)
    wait_for("the program to end", 30, lambda: program.poll() is not None)


def parse_args():
    return window_test_arguments(__doc__).parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop grade prompt", run, parse_args))

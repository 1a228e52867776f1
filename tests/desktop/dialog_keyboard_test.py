#!/usr/bin/env python3
"""The keyboard in the page's dialogs, in the real window (WebKitGTK) under openbox.

WebKitGTK names Shift+Tab differently from Chromium; a dialog that misses it lets the focus leave
the web view (no focus ring anywhere for one press). Each dialog is walked with Tab and Shift+Tab
and every step is compared with the screen the same focus gave before; Return then shows which
button had the focus.

1. Database missing (settings name a file that cannot be opened): the view opens with the focus on
   its first button ("Speicherort wählen …": Return opens the save dialog); after the dialog is
   cancelled the view comes back the same way; Tab and Shift+Tab stay on its two buttons.
2. First start: Tab and Shift+Tab stay on its two buttons; after the save dialog of "Anderen
   Speicherort wählen …" is cancelled the focus is back on that button (Return opens it again);
   "Standardpfad bestätigen" then writes settings.json.
3. About (from the "..." menu, opened with Return and Down): Tab and Shift+Tab stay on
   "Schließen", and Return closes it.
"""
import json
import sys

from desktop_session import Failure, find_colour, primary_button_colour, run_flows, run_test, wait_for, \
    window_test_arguments

LOCATION_TITLE = "Datenbank speichern/auswählen …"
# In the timesheet page's left margin: a press there puts the start of Tab before the employee
# select, whose Shift+Tab neighbour is the "..." button.
MARGIN = (40, 100)


def shown(desktop, window, what):
    return desktop.settle(window, what, quiet=0.6)


def same(shot, other):
    return shot[2] == other[2]


def tab_cycle(desktop, window, what, buttons):
    """Tab and Shift+Tab around a dialog of one or two buttons: every Shift+Tab must give the
    screen that Tab gave for the same button. Ends with the focus on the first button."""
    screens = []
    for _ in range(2):
        desktop.keys(window, "Tab")
        screens.append(shown(desktop, window, f"{what} after Tab"))
    if buttons == 2 and same(*screens):
        raise Failure(f"{what}: the two buttons look the same with the focus on either")
    if buttons == 1 and not same(*screens):
        raise Failure(f"{what}: Tab moved the focus off its only button")
    # From the first button Shift+Tab reaches the last: the screen of the first Tab.
    for step, expected in enumerate([screens[0], screens[1]]):
        desktop.keys(window, "shift+Tab")
        if not same(shown(desktop, window, f"{what} after Shift+Tab"), expected):
            desktop.save_screenshot(window, f"desktop_dialog_keys_{what}_shift_tab_{step}.png")
            raise Failure(f"{what}: Shift+Tab {step + 1} left the dialog's buttons")


def cancel_location_dialog(desktop, program, window):
    """Return on the focused button must open the location dialog; Escape cancels it."""
    desktop.keys(window, "Return")
    dialog = desktop.window(program, LOCATION_TITLE, timeout=30)
    desktop.keys(dialog, "Escape")
    wait_for("the location dialog to close", 20, lambda: not desktop.windows_named(LOCATION_TITLE))


def database_missing(args, desktop, primary):
    blocker = desktop.scratch / "USB"
    blocker.write_text("kein Ordner", encoding="utf-8")
    desktop.app_data.mkdir(parents=True)
    desktop.settings.write_text(json.dumps({"db_path": str(blocker / "hourloom.sqlite3")}), encoding="utf-8")
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the database-missing view", 60, lambda: find_colour(desktop.screenshot_rgb(window), primary, 100),
             interval=0.2)
    shown(desktop, window, "the database-missing view")
    desktop.save_screenshot(window, "desktop_dialog_keys_missing.png")
    cancel_location_dialog(desktop, program, window)
    # Cancelled: checked twice, then the view is back, again on its first button.
    shown(desktop, window, "the view after the cancel")
    cancel_location_dialog(desktop, program, window)
    shown(desktop, window, "the view after the second cancel")
    tab_cycle(desktop, window, "missing", 2)
    desktop.close_request(window)
    wait_for("the program to end", 30, lambda: program.poll() is not None)


def first_start_and_about(args, desktop, primary):
    program = desktop.start_program(args.program)
    window = desktop.window(program)
    wait_for("the first-start dialog", 60, lambda: find_colour(desktop.screenshot_rgb(window), primary, 100),
             interval=0.2)
    shown(desktop, window, "the first-start dialog")
    tab_cycle(desktop, window, "first_start", 2)
    # On "Anderen Speicherort wählen …": its dialog, cancelled twice, gives the focus back each time.
    desktop.keys(window, "shift+Tab")
    cancel_location_dialog(desktop, program, window)
    shown(desktop, window, "the first-start dialog after the cancel")
    cancel_location_dialog(desktop, program, window)
    shown(desktop, window, "the first-start dialog after the second cancel")
    desktop.keys(window, "Tab", "Return")
    wait_for("settings.json written", 30, desktop.settings.exists)

    page = shown(desktop, window, "the timesheet page")
    desktop.click(window, *MARGIN)
    desktop.keys(window, "Tab", "shift+Tab", "Return", "Down", "Return")
    about = shown(desktop, window, "the about dialog")
    if same(about, page):
        raise Failure("Return, Down, Return on the menu button opened no about dialog")
    desktop.save_screenshot(window, "desktop_dialog_keys_about.png")
    tab_cycle(desktop, window, "about", 1)
    desktop.keys(window, "Return")
    closed = shown(desktop, window, "the about dialog closed")
    if same(closed, about):
        raise Failure("Return in the about dialog did not close it")
    desktop.close_request(window)
    wait_for("the program to end", 30, lambda: program.poll() is not None)


def run(args):
    flows = {"missing": database_missing, "first_start": first_start_and_about}
    run_flows(args, flows, "desktop_dialog_keys_", primary_button_colour(args.dist))


def parse_args():
    return window_test_arguments(__doc__, ipc=False).parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop dialog keyboard", run, parse_args))

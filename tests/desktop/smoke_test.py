#!/usr/bin/env python3
"""Desktop smoke test: starts the real program on a private X server and drives it like a user.

1. The window "Hourloom" appears with an inner size of 1200 x 800 and the 32 x 32 icon.
2. The page renders the first-start dialog, which it shows only after a round trip through the
   bridge (get_app_version, is_first_start answered true). The dialog's primary button is found on
   a screenshot by the button colour of the embedded stylesheet.
3. Return on that button makes the page send confirm_default_db_path; the native side writes
   settings.json, the file appears in the scratch application data folder.
4. The timesheet page follows; its screenshot is kept, and its employee select is drawn by the
   stylesheet at the stylesheet's height, not by GTK.

Screenshots, the log and the start-up timings are kept in the artefact folder.
"""
import argparse
import json
import re
import sys
import time

from desktop_session import Desktop, Failure, colour_rows, css_text, find_colour, hex_colour, \
    primary_button_colour, run_test, wait_for

EXPECTED_SIZE = (1200, 800)


def window_icon_size(desktop, window):
    """The size of the icon the window carries (_NET_WM_ICON), or None."""
    match = re.search(r"Icon \((\d+) x (\d+)\)", desktop.xprop("-id", window, "_NET_WM_ICON"))
    return (int(match.group(1)), int(match.group(2))) if match else None


def select_look(dist):
    """The hero select's border colour and the height every select has, from the built stylesheet."""
    text = css_text(dist)
    border = re.search(r"\.ts-hero-select\s*\{[^}]*?border\s*:\s*1px solid (#[0-9a-fA-F]{3,6})\b", text)
    height = re.search(r"(?:^|[},])\s*select\s*\{[^}]*?(?<![-\w])height\s*:\s*(\d+)px", text)
    if not border or not height:
        raise Failure("the stylesheet gives the employee select no border colour or selects no height")
    return hex_colour(border.group(1)), int(height.group(1))


def hero_select_height(desktop, window, border):
    """The height of the employee select, centred below the top bar: its top to its bottom border."""
    shot = desktop.screenshot_rgb(window)
    if shot is None:
        return None
    rows = colour_rows(shot, shot[0] // 2, border, 30, 300)
    if len(rows) < 2:
        return None
    bottom = max(row for row in rows if row - rows[0] < 90)
    return bottom - rows[0] + 1 if bottom > rows[0] else None


def run(args):
    colour = primary_button_colour(args.dist)
    border, select_height = select_look(args.dist)
    timings = {}
    with Desktop(args.artefacts, "desktop_smoke") as desktop:
        desktop.start_display()
        try:
            started = time.monotonic()
            program = desktop.start_program(args.program)
            window = desktop.window(program)
            timings["window shown"] = time.monotonic() - started
            size = desktop.size(window)
            if size != EXPECTED_SIZE:
                raise Failure(f"window size {size[0]} x {size[1]}, expected {EXPECTED_SIZE[0]} x {EXPECTED_SIZE[1]}")
            icon = window_icon_size(desktop, window)
            if icon != (32, 32):
                raise Failure(f"the window icon is {icon}, expected a 32 x 32 image")

            def first_start_button():
                if program.poll() is not None:
                    raise Failure(f"the program ended with status {program.returncode}")
                shot = desktop.screenshot_rgb(window)
                return find_colour(shot, colour) if shot else None

            button = wait_for("the first-start dialog's primary button", 60, first_start_button, interval=0.1)
            timings["page shown (first-start dialog)"] = time.monotonic() - started
            desktop.save_screenshot(window, "desktop_smoke_first_start.png")
            if desktop.settings.exists():
                raise Failure("settings.json exists before the dialog was answered")

            # Answer the dialog with the keyboard as a user would: from the page, Shift+Tab reaches
            # the dialog's last button ("Anderen Speicherort wählen …"), once more its primary
            # button ("Standardpfad bestätigen"), and Return presses it.
            desktop.keys(window, "shift+Tab", "shift+Tab", "Return", pause=0.3)
            wait_for("settings.json written by confirm_default_db_path", 20, desktop.settings.exists)
            timings["settings.json written"] = time.monotonic() - started
            written = json.loads(desktop.settings.read_text(encoding="utf-8"))
            if not isinstance(written.get("db_path"), str) or not written["db_path"].endswith("hourloom.sqlite3"):
                raise Failure(f"settings.json holds no database path: {written!r}")

            # The dialog goes away once the page has the database check's answer.
            wait_for("the first-start dialog to close", 20,
                     lambda: (shot := desktop.screenshot_rgb(window)) is not None
                     and find_colour(shot, colour) != button)

            # The timesheet page: WebKitGTK draws a select its own way (taller, grey) unless the
            # stylesheet draws it; the border of the stylesheet's look at its height shows it did.
            try:
                height = wait_for("the employee select in the stylesheet's look", 20,
                                  lambda: hero_select_height(desktop, window, border), interval=0.2)
            finally:
                desktop.save_screenshot(window, "desktop_timesheet.png")
            if abs(height - select_height) > 1:
                raise Failure(f"the employee select is {height} px tall, the stylesheet says {select_height} px")
            if program.poll() is not None:
                raise Failure(f"the program ended with status {program.returncode}")
        finally:
            with open(desktop.artefacts / "desktop_smoke_timing.txt", "w") as out:
                for name, seconds in timings.items():
                    out.write(f"{name}: {seconds:.3f} s\n")
    for name, seconds in timings.items():
        print(f"{name}: {seconds:.3f} s")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--dist", required=True, help="the built page (ui/dist)")
    parser.add_argument("--artefacts", required=True, help="folder for screenshots, log and timings")
    return parser.parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop smoke", run, parse_args))

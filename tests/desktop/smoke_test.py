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
import json
import re
import sys
import time

from desktop_session import Desktop, Failure, colour_rows, css_text, find_colour, hex_colour, \
    primary_button_colour, run_test, wait_for, window_test_arguments

EXPECTED_SIZE = (1200, 800)


def window_icon_size(desktop, window):
    """The size of the icon the window carries (_NET_WM_ICON), or None."""
    match = re.search(r"Icon \((\d+) x (\d+)\)", desktop.xprop("-id", window, "_NET_WM_ICON"))
    return (int(match.group(1)), int(match.group(2))) if match else None


def select_look(dist):
    """The border colour and the height of a plain select, from the built stylesheet."""
    text = css_text(dist)
    border = re.search(r"(?:^|[},])\s*input\s*,\s*button\s*,\s*select\s*\{[^}]*?border\s*:\s*1px solid (#[0-9a-fA-F]{3,6})\b",
                       text) or re.search(r"(?:^|[},])\s*select\s*\{[^}]*?border\s*:\s*1px solid (#[0-9a-fA-F]{3,6})\b", text)
    height = re.search(r"(?:^|[},])\s*select\s*\{[^}]*?(?<![-\w])height\s*:\s*(\d+)px", text)
    if not border or not height:
        raise Failure("the stylesheet gives selects no border colour or no height")
    return hex_colour(border.group(1)), int(height.group(1))


def project_select_height(desktop, window, border):
    """The height of the widest control in the stylesheet's border colour (a row's project select):
    from its top to its bottom border, in its middle column."""
    shot = desktop.screenshot_rgb(window)
    if shot is None:
        return None
    width, height, pixels = shot
    widest = (0, 0, 0)  # length, row, first column
    for y in range(120, height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        x = 0
        while x < width:
            if row[x * 3:x * 3 + 3] == border:
                start = x
                while x < width and row[x * 3:x * 3 + 3] == border:
                    x += 1
                widest = max(widest, (x - start, y, start))
            x += 1
    length, y, start = widest
    if length < 100:
        return None
    rows = colour_rows(shot, start + length // 2, border, max(0, y - 60), min(height, y + 60))
    heights = [b - a + 1 for a in rows for b in rows if 20 <= b - a <= 60 and y in (a, b)]
    return min(heights) if heights else None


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

            # Press the dialog's primary button ("Standardpfad bestätigen") as a user would.
            desktop.click(window, *button)
            # Off the button again, so that its hover colour does not count as the dialog.
            desktop.xdotool("mousemove", "--window", window, "5", "790")
            wait_for("settings.json written by confirm_default_db_path", 20, desktop.settings.exists)
            timings["settings.json written"] = time.monotonic() - started
            written = json.loads(desktop.settings.read_text(encoding="utf-8"))
            if not isinstance(written.get("db_path"), str) or not written["db_path"].endswith("hourloom.sqlite3"):
                raise Failure(f"settings.json holds no database path: {written!r}")

            # The dialog goes away once the page has the database check's answer.
            wait_for("the first-start dialog to close", 20,
                     lambda: (shot := desktop.screenshot_rgb(window)) is not None
                     and find_colour(shot, colour) not in (None, button))

            # The timesheet page: WebKitGTK draws a select its own way (taller, grey) unless the
            # stylesheet draws it; the stylesheet's border at the stylesheet's height shows it did.
            try:
                height = wait_for("a project select in the stylesheet's look", 20,
                                  lambda: project_select_height(desktop, window, border), interval=0.5)
            finally:
                desktop.save_screenshot(window, "desktop_timesheet.png")
            if abs(height - select_height) > 1:
                raise Failure(f"the project select is {height} px tall, the stylesheet says {select_height} px")
            if program.poll() is not None:
                raise Failure(f"the program ended with status {program.returncode}")
        finally:
            with open(desktop.artefacts / "desktop_smoke_timing.txt", "w") as out:
                for name, seconds in timings.items():
                    out.write(f"{name}: {seconds:.3f} s\n")
    for name, seconds in timings.items():
        print(f"{name}: {seconds:.3f} s")


def parse_args():
    return window_test_arguments(__doc__, ipc=False).parse_args()


if __name__ == "__main__":
    sys.exit(run_test("desktop smoke", run, parse_args))

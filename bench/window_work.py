#!/usr/bin/env python3
"""What a clerk waits for in the real window, on a firm's year (50 and 100 employees, built with
save_timesheet through the command host): on Reports and Lohnkosten the click on "Neu laden" for
01.01.-31.12. until "Lade…" shows and until the table is drawn, on Reports the filter switch from
one employee back to "-- alle --", all read from the screen's pixels; and the processor time of
50 keystrokes in a timesheet hours field beside the same keystrokes in hourloom-window-floor, and
both idle with the cursor in the field. Run by hand (never in CI):

    bench/window_work.py --program build/x/src/shell/hourloom --floor build/x/bench/hourloom-window-floor \
        --ipc build/x/tools/hourloom-ipc --dist ui/dist [--employees 50 --employees 100] [--runs 5] [--dir DIR]

With --typing-only the reports are left out and only the keystrokes are measured: the week on
screen is the same in a small year file (--employees 2).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "desktop"))
sys.path.insert(0, str(HERE))
from desktop_session import Desktop, Failure, find_colour, primary_button_colour, stop, wait_for  # noqa: E402
from process_time import tree_time  # noqa: E402
from screen_probe import ScreenProbe  # noqa: E402
import year_file  # noqa: E402

MARGIN = (40, 100)
KEYS = ["7", "comma", "5", "BackSpace", "BackSpace", "BackSpace"] * 8 + ["8", "BackSpace"]  # 50 keystrokes
KEY_PAUSE_S = 0.12
IDLE_S = 5.0


def until(probe, timeout=30.0):
    """Polls probe as fast as it answers; the monotonic time of its first true answer."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if probe():
            return time.monotonic()
    raise Failure("timed out waiting for the screen")


class Window:
    def __init__(self, desktop, probe, window):
        self.desktop, self.probe, self.id = desktop, probe, window

    def key(self, *keys):
        self.desktop.keys(self.id, *keys, pause=0.05)

    def colour_at(self, x, y, colour):
        return self.probe.holds(self.id, x - 2, y - 2, 5, 5, colour, minimum=5)

    def region(self, box):
        return self.probe.rgb(self.id, *box)


def type_date(window, at, month, day, year):
    """A click on a date field opens its calendar, which Escape closes; the field then takes its
    parts (month/day/year in this locale) as digits, Right moving to the next part."""
    window.desktop.click(window.id, *at)
    time.sleep(0.3)
    window.desktop.xdotool("key", "Escape")
    time.sleep(0.2)
    for key in [*month, "Right", *day, "Right", *year]:
        window.desktop.xdotool("key", key)
        time.sleep(0.3)  # faster, a loaded machine drops digits


def open_page(window, back_tabs, primary):
    """Goes to the navigation link `back_tabs` Shift+Tab presses before the page margin (past the
    three buttons at the right of the bar: 4 Lohnkosten, 5 Reports, 7 Eingabe); the primary button's centre."""
    before = window.desktop.settle(window.id, "the page before navigating")
    window.desktop.click(window.id, *MARGIN)
    window.key(*["shift+Tab"] * back_tabs, "Return")
    shot = window.desktop.settle(window.id, "the new page", unlike=before)
    button = find_colour(shot, primary, 100, 70)
    if button is None:
        raise Failure("no primary button on the page")
    return button


def set_year(window, button, from_offset, to_offset):
    """Types 01.01. and 31.12. of the year into the date fields at the given offsets from the button."""
    type_date(window, (button[0] + from_offset[0], button[1] + from_offset[1]), "01", "01", "2025")
    type_date(window, (button[0] + to_offset[0], button[1] + to_offset[1]), "12", "31", "2025")
    window.desktop.click(window.id, *MARGIN)  # no caret, so the page can settle
    window.desktop.settle(window.id, "the dates typed")


def colour_count(pixels, colour):
    return sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == colour)


def load(window, button, primary):
    """Click on "Neu laden": seconds until it reads "Lade…" (drawn disabled, so its colour goes)
    and until it is enabled again, drawn with the result in the same frame. Enabled, it is drawn
    in the primary colour or, hovered, a little darker (the web view may keep or drop the hover
    when the button comes back); the box is wide enough for the button to move a little."""
    box = (button[0] - 30, button[1] - 6, 60, 12)
    window.desktop.xdotool("mousemove", "--window", window.id, str(button[0]), str(button[1]))
    time.sleep(0.3)
    ready = window.region(box)
    hovered = max({ready[i:i + 3] for i in range(0, len(ready), 3)}, key=lambda c: colour_count(ready, c))
    full = colour_count(ready, hovered)

    def enabled():
        pixels = window.region(box)
        return colour_count(pixels, hovered) + colour_count(pixels, primary)

    clicked = time.monotonic()
    window.desktop.xdotool("click", "1")
    busy = until(lambda: enabled() < full // 10)
    drawn = until(lambda: enabled() > full // 2)
    print(f"load: Lade… after {busy - clicked:.3f} s, drawn after {drawn - clicked:.3f} s", file=window.desktop.log,
          flush=True)
    return busy - clicked, drawn - clicked


def filter_switch(window, box):
    """Seconds from the choice of "-- alle --" in the employee filter, after one employee, until the
    table changes. A typed first letter chooses an employee without opening the list; "-- alle --"
    is chosen in the opened list (Space opens it, Home goes to the first entry, Return chooses)."""
    window.desktop.click(window.id, *MARGIN)
    window.key("Tab")  # the employee select
    before = window.desktop.settle(window.id, "the year's report")
    window.key("a")
    shown = window.desktop.settle(window.id, "one employee shown", unlike=before)
    window.key("space")
    time.sleep(1.0)
    window.key("Home")
    time.sleep(0.5)
    before = window.region(box)
    pressed = time.monotonic()
    window.desktop.xdotool("key", "--clearmodifiers", "Return")
    try:
        changed = until(lambda: window.region(box) != before)
    except Failure:
        window.desktop.save_screen("filter-switch-failed.png")
        raise
    window.desktop.settle(window.id, "all employees shown", unlike=shown)
    return changed - pressed


def keystrokes(desktop, pid, window_id):
    """Processor time (s) of the process tree: idle per second with the cursor in the field, and per keystroke."""
    desktop.xdotool("windowactivate", "--sync", window_id)
    time.sleep(1.0)
    start = tree_time(pid)
    time.sleep(IDLE_S)
    idle_rate = (tree_time(pid) - start) / IDLE_S
    start, started = tree_time(pid), time.monotonic()
    for key in KEYS:
        desktop.xdotool("key", "--clearmodifiers", key)
        time.sleep(KEY_PAUSE_S)
    time.sleep(1.0)
    spent, lasted = tree_time(pid) - start, time.monotonic() - started
    return idle_rate, (spent - idle_rate * lasted) / len(KEYS)


def program_runs(args, desktop, database, primary):
    reports, payroll, typing = [], [], []
    desktop.app_data.mkdir(parents=True, exist_ok=True)
    desktop.settings.write_text(json.dumps({"db_path": str(database)}), encoding="utf-8")
    probe = ScreenProbe(desktop.env["DISPLAY"])
    try:
        for _ in range(args.runs):
            process = desktop.start_program(args.program)
            try:
                window = Window(desktop, probe, desktop.window(process))
                desktop.settle(window.id, "the timesheet page")
                if not args.typing_only:
                    # Reports; the date fields stand above the button, in the grid's third and
                    # fourth columns.
                    button = open_page(window, 5, primary)
                    set_year(window, button, *args.reports_fields)
                    desktop.save_screenshot(window.id, "reports.png")
                    busy, drawn = load(window, button, primary)
                    desktop.settle(window.id, "the year's report")
                    switch = filter_switch(window, (0, button[1] + 30, 1000, 300))
                    reports.append((busy, drawn, switch))
                    print(f"reports {busy:.3f} {drawn:.3f} {switch:.3f}", file=desktop.log, flush=True)
                    # Lohnkosten; its two date fields above the button.
                    button = open_page(window, 4, primary)
                    set_year(window, button, *args.payroll_fields)
                    desktop.save_screenshot(window.id, "payroll.png")
                    try:
                        busy, drawn = load(window, button, primary)
                        payroll.append((busy, drawn))
                        print(f"payroll {busy:.3f} {drawn:.3f}", file=desktop.log, flush=True)
                    except Failure as failure:
                        # A loaded machine can drop typed digits of a date: see payroll.png.
                        print(f"payroll: {failure}", file=desktop.log, flush=True)
                # The timesheet: an employee, Monday's first project (after the employee select,
                # the week field and "Woche füllen"; a typed letter chooses without opening the
                # list), then its hours field.
                open_page(window, 7, primary)
                desktop.click(window.id, *MARGIN)
                window.key("Tab")
                desktop.press_until_changed(window.id, "Down", "an employee chosen")
                desktop.settle(window.id, "the week loaded")
                window.key("Tab", "Tab", "Tab")
                desktop.xdotool("key", "--clearmodifiers", "B")
                window.key("Tab")
                desktop.save_screenshot(window.id, "timesheet.png")
                typing.append(keystrokes(desktop, process.pid, window.id))
            finally:
                stop(process)
    finally:
        probe.close()
    return reports, payroll, typing


def floor_typing(args, desktop):
    runs = []
    for _ in range(args.runs):
        process = subprocess.Popen([args.floor, "--typing"], env=desktop.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, start_new_session=True, text=True)
        try:
            window = desktop.window(process, "Hourloom floor")
            desktop.xdotool("windowactivate", "--sync", window)
            # Its focused field's caret keeps the pixels from settling: the floor says when it drew.
            if "page shown" not in process.stdout.readline():
                raise Failure("the floor did not report its page")
            time.sleep(0.5)
            runs.append(keystrokes(desktop, process.pid, window))
        finally:
            stop(process)
    return runs


def load_average():
    return " ".join(Path("/proc/loadavg").read_text().split()[:3])


def machine():
    model = next((line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                  if line.startswith("model name")), "unknown")
    return f"{model}, {os.cpu_count()} hardware threads"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--ipc", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--employees", type=int, action="append")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--typing-only", action="store_true", help="measure the keystrokes only")
    parser.add_argument("--dir", help="folder that keeps the year files between runs")
    parser.add_argument("--artefacts", help="folder for the screenshots of the last run and the log")
    # Where the fields lie from the primary button's centre, in the default 1200 x 800 window.
    parser.add_argument("--reports-fields", type=int, nargs=4, default=[536, -47, 816, -47])
    parser.add_argument("--payroll-fields", type=int, nargs=4, default=[-24, -47, 541, -47])
    args = parser.parse_args()
    args.reports_fields = (tuple(args.reports_fields[:2]), tuple(args.reports_fields[2:]))
    args.payroll_fields = (tuple(args.payroll_fields[:2]), tuple(args.payroll_fields[2:]))
    sizes = args.employees or [50, 100]
    primary = primary_button_colour(args.dist)
    med = statistics.median
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(args.dir or scratch)
        folder.mkdir(parents=True, exist_ok=True)
        with Desktop(Path(args.artefacts or Path(scratch) / "artefacts"), "window_work") as desktop:
            desktop.start_display()
            files = {n: year_file.build(args.ipc, desktop.env, folder / f"year-{n}.sqlite3", n) for n in sizes}
            print(f"machine: {machine()}")
            print(f"load average before: {load_average()}")
            rows = []
            for n in sizes:
                reports, payroll, typing = program_runs(args, desktop, files[n], primary)
                rows.append((n, reports, payroll, typing))
            floor = floor_typing(args, desktop)
            print(f"load average after: {load_average()}; runs: {args.runs} (medians)")
    print("\n| employees | Reports click → Lade… | click → table | filter → -- alle -- "
          "| Lohnkosten click → Lade… | click → table | keystroke CPU | idle CPU |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|")
    for n, reports, payroll, typing in rows:
        cells = [med(column) * 1000 for column in zip(*reports)] if reports else [float("nan")] * 3
        pay = [med(p) * 1000 for p in zip(*payroll)] if payroll else [float("nan")] * 2
        idle, key = (med(t) for t in zip(*typing))
        print(f"| {n} | {cells[0]:.0f} ms | {cells[1]:.0f} ms | {cells[2]:.0f} ms | {pay[0]:.0f} ms | {pay[1]:.0f} ms "
              f"| {key * 1000:.1f} ms | {idle * 100:.1f} % |")
    idle, key = (med(t) for t in zip(*floor))
    print(f"| floor | | | | | | {key * 1000:.1f} ms | {idle * 100:.1f} % |")


if __name__ == "__main__":
    main()

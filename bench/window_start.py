#!/usr/bin/env python3
"""Desktop start-up beside its floor: the real program from its start to the first page drawn
(the first-start dialog's primary button appears), and hourloom-window-floor (a minimal WebKitGTK
4.1 window with a one-line page from a custom scheme) to its first frame, on the same private
display. Run by hand:

    bench/window_start.py --program build/x/src/shell/hourloom --floor build/x/bench/hourloom-window-floor \
        --dist ui/dist [--runs 5]
"""
import argparse
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "desktop"))
from desktop_session import Desktop, find_colour, primary_button_colour, stop, wait_for  # noqa: E402


def program_start(desktop, program, colour):
    started = time.monotonic()
    process = desktop.start_program(program)
    try:
        window = desktop.window(process)
        shown = time.monotonic() - started
        wait_for("the first page", 60, lambda: (shot := desktop.screenshot_rgb(window)) and find_colour(shot, colour),
                 interval=0.02)
        return shown, time.monotonic() - started
    finally:
        stop(process)
        if desktop.settings.exists():
            desktop.settings.unlink()


def floor_start(desktop, floor):
    out = subprocess.run([floor], env=desktop.env, capture_output=True, text=True, timeout=60).stdout
    return float(out.split("page shown ")[1].split(" ms")[0]) / 1000.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    colour = primary_button_colour(args.dist)
    windows, pages, floors = [], [], []
    with tempfile.TemporaryDirectory() as artefacts, Desktop(Path(artefacts), "window_start") as desktop:
        desktop.start_display()
        for _ in range(args.runs):
            shown, page = program_start(desktop, args.program, colour)
            windows.append(shown)
            pages.append(page)
            floors.append(floor_start(desktop, args.floor))
    med = statistics.median
    print(f"runs: {args.runs}")
    print(f"program: window shown {med(windows):.2f} s, page shown {med(pages):.2f} s (median)")
    print(f"floor: page shown {med(floors):.2f} s (median)")
    print(f"ratio page shown / floor: {med(pages) / med(floors):.2f}")


if __name__ == "__main__":
    main()

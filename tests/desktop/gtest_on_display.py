#!/usr/bin/env python3
"""Runs a GoogleTest program of the window's parts on a private X server and D-Bus session, with a
scratch home (see desktop_session.Desktop).

Exits with the program's status, or 77 when Xvfb or dbus-run-session is missing.
"""
import argparse
import subprocess
import sys
from pathlib import Path

from desktop_session import SKIPPED, Desktop, missing_tools


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--artefacts", required=True, help="folder for the display's log")
    parser.add_argument("program")
    parser.add_argument("gtest_arguments", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    missing = missing_tools(["Xvfb", "dbus-run-session"])
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIPPED
    with Desktop(args.artefacts, Path(args.program).name) as desktop:
        desktop.start_display(window_manager=False)
        done = subprocess.run(["dbus-run-session", "--", args.program, *args.gtest_arguments], env=desktop.env)
        return done.returncode


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The window after dialogs that stayed open: the leave question, the DB-Info notice and the file
dialog of "Speicherort wählen …", each held open longer than WebKit keeps its idle script context
(10 s), then answered; the page is used on (Reports, Lohnkosten, Eingabe) and finally closed, which
must end the program with status 0.

With --memcheck the program runs under valgrind's memcheck, with WebKit's allocator on the system
heap and no JIT, so that a read or write of freed memory is reported where it happens rather than
as a crash minutes later; any such report in the program or the script engine fails the test.
"""
import re
import shutil
import sys
import time

from desktop_session import Desktop, Failure, run_test, wait_for, window_test_arguments
from window_flows_test import GUARD_TITLE, LOCATION_TITLE, hero_border, page_ready, seed

# Places in the window (1200 × 800): the top bar's links and buttons, and Monday's first hours field.
EINGABE, REPORTS, LOHNKOSTEN = (151, 26), (359, 26), (458, 26)
DB_INFO, LOCATION = (921, 28), (1046, 28)
MONDAY_HOURS = (652, 325)
MEMCHECK = ["valgrind", "--tool=memcheck", "--smc-check=all-non-file", "--error-limit=no", "--num-callers=30"]


def parse_args():
    parser = window_test_arguments(__doc__)
    parser.add_argument("--rounds", type=int, default=2)
    # Seconds each dialog stays open; longer than WebKit's idle time for its script context (10 s).
    parser.add_argument("--hold", type=float, default=12)
    parser.add_argument("--memcheck", action="store_true")
    return parser.parse_args()


def memory_faults(log_text):
    """The reports of invalid reads, writes and frees whose stack runs through the program or the
    script engine (the dynamic loader's own well-known reports stay out)."""
    blocks = re.split(r"\n==\d+== \n", log_text)
    return [block for block in blocks if re.search(r"Invalid (read|write|free)", block)
            and ("libjavascriptcoregtk" in block or "hourloom::" in block)]


def check_memory(log, when):
    faults = memory_faults(log.read_text(encoding="utf-8", errors="replace"))
    if faults:
        raise Failure(f"by {when} memcheck reports {len(faults)} invalid accesses, the first:\n{faults[0]}")


class Session:
    def __init__(self, desktop, program, slow, hold):
        self.desktop, self.program, self.slow, self.hold = desktop, program, slow, hold
        self.window = desktop.window(program, timeout=60 * slow)

    def dialog(self, title, other_than_window=False):
        def shown():
            if self.program.poll() is not None:
                raise Failure(f"the program ended with status {self.program.returncode}")
            found = [w for w in self.desktop.windows_named(title) if w != self.window]
            return found[0] if found else None
        return wait_for(f"the dialog {title!r}", 30 * self.slow, shown)

    def hold_and_answer(self, opened_by, title, key):
        """Opens a dialog with a click, keeps it open past the idle time, answers it with key."""
        self.desktop.click(self.window, *opened_by)
        shown = self.dialog(title)
        time.sleep(self.hold)
        self.desktop.keys(shown, key)
        wait_for(f"{title!r} to close", 30 * self.slow, lambda: shown not in self.desktop.windows_named(title))

    def go_to(self, place, what):
        before = self.desktop.screenshot_rgb(self.window)
        self.desktop.click(self.window, *place)
        wait_for(what, 30 * self.slow, lambda: (shot := self.desktop.screenshot_rgb(self.window)) is not None
                 and shot[2] != before[2])
        time.sleep(0.5 * self.slow)

    def round(self):
        # Unsaved input, so that leaving the timesheet asks the leave question; the grid takes
        # input once its week has loaded.
        self.desktop.settle(self.window, "the timesheet's week loaded", timeout=60 * self.slow)
        self.desktop.click(self.window, *MONDAY_HOURS)
        self.desktop.type(self.window, "2")
        self.hold_and_answer(REPORTS, GUARD_TITLE, "Escape")  # stay, keep the input
        self.hold_and_answer(DB_INFO, "Hourloom", "Return")
        self.hold_and_answer(LOCATION, LOCATION_TITLE, "Escape")
        # Used on: leaving now discards the input; each page loads through the bridge.
        self.desktop.click(self.window, *REPORTS)
        question = self.dialog(GUARD_TITLE)
        self.desktop.keys(question, "alt+o")
        wait_for("the leave question to close", 30 * self.slow, lambda: not self.desktop.windows_named(GUARD_TITLE))
        time.sleep(1.0 * self.slow)
        self.go_to(LOHNKOSTEN, "the payroll page")
        self.go_to(EINGABE, "the timesheet page")
        self.go_to(REPORTS, "the reports page")
        self.go_to(EINGABE, "the timesheet page")


def held_dialogs(args):
    if args.memcheck and shutil.which("valgrind") is None:
        raise Failure("valgrind is not installed")
    with Desktop(args.artefacts, "held_dialogs_memcheck" if args.memcheck else "held_dialogs") as desktop:
        desktop.start_display()
        seed(desktop, args.ipc)
        wrapper, slow = [], 1
        if args.memcheck:
            log = desktop.artefacts / "held_dialogs_memcheck.valgrind.txt"
            log.unlink(missing_ok=True)
            wrapper, slow = MEMCHECK + [f"--log-file={log}"], 6
            desktop.env.update({"Malloc": "1", "JSC_useJIT": "0"})
        program = desktop.start_program(args.program, wrapper)
        session = Session(desktop, program, slow, args.hold)
        border = hero_border(args.dist)
        wait_for("the timesheet page", 60 * slow, lambda: page_ready(desktop, session.window, border), interval=0.2)
        desktop.settle(session.window, "the timesheet page to settle", timeout=60 * slow)
        for number in range(1, args.rounds + 1):
            try:
                session.round()
            except Failure as failure:
                desktop.save_screen("held_dialogs_failed.png")
                raise Failure(f"round {number}: {failure}") from None
            if args.memcheck:
                check_memory(log, f"round {number}")
            print(f"round {number} passed", flush=True)
        desktop.close_request(session.window)
        status = wait_for("the program to end", 60 * slow, lambda: program.poll() is not None and (program.returncode,))
        if status != (0,):
            raise Failure(f"the program ended with status {status[0]}, expected 0")
        if args.memcheck:
            check_memory(log, "the end")


if __name__ == "__main__":
    sys.exit(run_test("held dialogs", held_dialogs, parse_args))

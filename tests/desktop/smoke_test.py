#!/usr/bin/env python3
"""Desktop smoke test: starts the real program on a private X server and drives it like a user.

1. The window "Hourloom" appears with an inner size of 1200 x 800 and the 32 x 32 icon.
2. The page renders the first-start dialog, which it shows only after a round trip through the
   bridge (get_app_version, is_first_start answered true). The dialog's primary button is found on
   a screenshot by the button colour of the embedded stylesheet.
3. A click on that button makes the page send confirm_default_db_path; the native side writes
   settings.json, the file appears in the scratch application data folder.

The program runs with HOME and XDG_* in a scratch folder and on a private D-Bus session (or none,
with --dbus none). Screenshots and the start-up timings are kept in the artefact folder.

Exit status 0: passed; 1: failed; 77: a needed tool is missing (reported as skipped).
"""
import argparse
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TITLE = "Hourloom"
EXPECTED_SIZE = (1200, 800)
SCREEN = "1600x1000x24"
TOOLS = ["Xvfb", "xdotool", "import", "xprop"]


class Failure(Exception):
    pass


def wait_for(what, timeout, probe, interval=0.05):
    """Polls probe() until it gives a true value; that value, or Failure after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def primary_button_colour(dist):
    """The background colour of .btn-primary in the built stylesheet, as RGB bytes."""
    colour = r"#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b"
    for css in glob.glob(os.path.join(dist, "assets", "*.css")):
        text = Path(css).read_text(encoding="utf-8")
        match = re.search(r"\.btn-primary\s*\{[^}]*?background(?:-color)?\s*:\s*(#[0-9a-fA-F]+|var\(--[\w-]+\))", text)
        if not match:
            continue
        value = match.group(1)
        if value.startswith("var("):
            variable = re.search(re.escape(value[4:-1]) + r"\s*:\s*" + colour, text)
            if not variable:
                continue
            value = "#" + variable.group(1)
        digits = value[1:]
        if len(digits) == 3:
            digits = "".join(d * 2 for d in digits)
        return bytes.fromhex(digits)
    raise Failure(f"no .btn-primary background colour in {dist}/assets/*.css")


def start_xvfb(log):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=log, stderr=log, start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise Failure("Xvfb did not start")
    return server, f":{number}"


def stop(process):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def xdotool(env, *args):
    done = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else ""


def window_size(env, window):
    fields = dict(line.split("=", 1) for line in xdotool(env, "getwindowgeometry", "--shell", window).splitlines()
                  if "=" in line)
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def window_icon_size(env, window):
    """The size of the icon the window carries (_NET_WM_ICON), or None."""
    done = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], env=env, capture_output=True, text=True)
    match = re.search(r"Icon \((\d+) x (\d+)\)", done.stdout)
    return (int(match.group(1)), int(match.group(2))) if match else None


def screenshot_rgb(env, window):
    """The window's pixels as (width, height, RGB bytes)."""
    width, height = window_size(env, window)
    done = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=env, capture_output=True)
    if done.returncode != 0 or len(done.stdout) != width * height * 3:
        return None
    return width, height, done.stdout


def save_screenshot(env, window, path):
    subprocess.run(["import", "-window", window, str(path)], env=env, check=True)


def find_colour(shot, colour, minimum=200):
    """The centre of the pixels of exactly `colour`, when there are at least `minimum` of them."""
    width, height, pixels = shot
    xs, ys, count = 0, 0, 0
    stride = width * 3
    for y in range(height):
        row = pixels[y * stride:(y + 1) * stride]
        at = row.find(colour)
        while at != -1:
            if at % 3 == 0:
                xs += at // 3
                ys += y
                count += 1
                at = row.find(colour, at + 3)
            else:
                at = row.find(colour, at + 1)
    if count < minimum:
        return None
    return xs // count, ys // count


def run(args):
    artefacts = Path(args.artefacts)
    artefacts.mkdir(parents=True, exist_ok=True)
    colour = primary_button_colour(args.dist)
    scratch = Path(tempfile.mkdtemp(prefix="hourloom-desktop-"))
    log = open(artefacts / "desktop_smoke.log", "w")
    server = program = None
    timings = {}
    try:
        server, display = start_xvfb(log)
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(scratch),
            "XDG_DATA_HOME": str(scratch / "data"),
            "XDG_CONFIG_HOME": str(scratch / "config"),
            "XDG_CACHE_HOME": str(scratch / "cache"),
            "XDG_RUNTIME_DIR": str(runtime),
            "DISPLAY": display,
            "LANG": "C.UTF-8",
        }
        command = [args.program]
        if args.dbus == "private":
            command = ["dbus-run-session", "--", *command]
        settings = scratch / "data" / "com.user.hourloom" / "settings.json"

        started = time.monotonic()
        program = subprocess.Popen(command, env=env, stdout=log, stderr=log, start_new_session=True)

        def visible_window():
            if program.poll() is not None:
                raise Failure(f"the program ended with status {program.returncode} (see desktop_smoke.log)")
            found = xdotool(env, "search", "--onlyvisible", "--name", f"^{TITLE}$").split()
            return found[0] if found else None

        window = wait_for("the window titled Hourloom", 30, visible_window)
        timings["window shown"] = time.monotonic() - started
        size = window_size(env, window)
        if size != EXPECTED_SIZE:
            raise Failure(f"window size {size[0]} x {size[1]}, expected {EXPECTED_SIZE[0]} x {EXPECTED_SIZE[1]}")
        icon = window_icon_size(env, window)
        if icon != (32, 32):
            raise Failure(f"the window icon is {icon}, expected a 32 x 32 image")

        def first_start_button():
            if program.poll() is not None:
                raise Failure(f"the program ended with status {program.returncode}")
            shot = screenshot_rgb(env, window)
            return find_colour(shot, colour) if shot else None

        button = wait_for("the first-start dialog's primary button", 60, first_start_button, interval=0.1)
        timings["page shown (first-start dialog)"] = time.monotonic() - started
        save_screenshot(env, window, artefacts / "desktop_smoke_first_start.png")
        if settings.exists():
            raise Failure("settings.json exists before the dialog was answered")

        # Answer the dialog with the keyboard as a user would: from the page, Shift+Tab reaches
        # the dialog's last button ("Anderen Speicherort wählen …"), once more its primary
        # button ("Standardpfad bestätigen"), and Return presses it.
        xdotool(env, "windowfocus", "--sync", window)
        for key in ("shift+Tab", "shift+Tab", "Return"):
            xdotool(env, "key", "--window", window, "--delay", "150", key)
            time.sleep(0.3)
        wait_for("settings.json written by confirm_default_db_path", 20, settings.exists)
        timings["settings.json written"] = time.monotonic() - started
        written = json.loads(settings.read_text(encoding="utf-8"))
        if not isinstance(written.get("db_path"), str) or not written["db_path"].endswith("hourloom.sqlite3"):
            raise Failure(f"settings.json holds no database path: {written!r}")

        # The dialog goes away once the page has the database check's answer.
        wait_for("the first-start dialog to close", 20,
                 lambda: (shot := screenshot_rgb(env, window)) is not None and find_colour(shot, colour) != button)
        save_screenshot(env, window, artefacts / "desktop_smoke_after_first_start.png")
        if program.poll() is not None:
            raise Failure(f"the program ended with status {program.returncode}")
    finally:
        stop(program)
        stop(server)
        log.close()
        shutil.rmtree(scratch, ignore_errors=True)
        with open(artefacts / "desktop_smoke_timing.txt", "w") as out:
            for name, seconds in timings.items():
                out.write(f"{name}: {seconds:.3f} s\n")
    for name, seconds in timings.items():
        print(f"{name}: {seconds:.3f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--dist", required=True, help="the built page (ui/dist)")
    parser.add_argument("--artefacts", required=True, help="folder for screenshots, log and timings")
    parser.add_argument("--dbus", choices=["private", "none"], default="private")
    args = parser.parse_args()
    missing = [tool for tool in TOOLS + (["dbus-run-session"] if args.dbus == "private" else [])
               if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    try:
        run(args)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

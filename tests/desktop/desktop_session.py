"""What the desktop tests share: a private X server with a window manager, a scratch home with a
Documents folder, the real program on a private D-Bus session, and driving it with xdotool.

Every test exits 0 when it passed, 1 when it failed and 77 only when a display tool is missing.
"""
import argparse
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

TITLE = "Hourloom"
SCREEN = "1600x1000x24"
TOOLS = ["Xvfb", "xdotool", "import", "xprop", "openbox", "dbus-run-session"]
SKIPPED = 77


class Failure(Exception):
    pass


def missing_tools(tools=TOOLS):
    return [tool for tool in tools if shutil.which(tool) is None]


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


def css_text(dist):
    return "\n".join(Path(css).read_text(encoding="utf-8") for css in glob.glob(os.path.join(dist, "assets", "*.css")))


def hex_colour(value):
    digits = value.lstrip("#")
    if len(digits) == 3:
        digits = "".join(d * 2 for d in digits)
    return bytes.fromhex(digits)


def primary_button_colour(dist):
    """The background colour of .btn-primary in the built stylesheet, as RGB bytes."""
    colour = r"#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b"
    text = css_text(dist)
    match = re.search(r"\.btn-primary\s*\{[^}]*?background(?:-color)?\s*:\s*(#[0-9a-fA-F]+|var\(--[\w-]+\))", text)
    if match:
        value = match.group(1)
        if value.startswith("var("):
            variable = re.search(re.escape(value[4:-1]) + r"\s*:\s*" + colour, text)
            value = "#" + variable.group(1) if variable else None
        if value:
            return hex_colour(value)
    raise Failure(f"no .btn-primary background colour in {dist}/assets/*.css")


class Desktop:
    """A private X server with openbox, and a scratch home for the program."""

    def __init__(self, artefacts, name):
        self.artefacts = Path(artefacts)
        self.artefacts.mkdir(parents=True, exist_ok=True)
        self.scratch = Path(tempfile.mkdtemp(prefix="hourloom-desktop-"))
        self.log = open(self.artefacts / f"{name}.log", "w")
        self.server = self.wm = None
        self.programs = []
        runtime = self.scratch / "runtime"
        runtime.mkdir(mode=0o700)
        self.documents = self.scratch / "Dokumente"
        self.documents.mkdir()
        config = self.scratch / "config"
        config.mkdir()
        (config / "user-dirs.dirs").write_text('XDG_DOCUMENTS_DIR="$HOME/Dokumente"\n', encoding="utf-8")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.scratch),
            "XDG_DATA_HOME": str(self.scratch / "data"),
            "XDG_CONFIG_HOME": str(config),
            "XDG_CACHE_HOME": str(self.scratch / "cache"),
            "XDG_RUNTIME_DIR": str(runtime),
            "LANG": "C.UTF-8",
        }
        self.app_data = self.scratch / "data" / "com.user.hourloom"
        self.settings = self.app_data / "settings.json"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for program in self.programs:
            stop(program)
        stop(self.wm)
        stop(self.server)
        self.log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start_display(self, window_manager=True):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=self.log, stderr=self.log, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        if window_manager:
            # The window manager delivers close requests and keeps dialogs above their windows.
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=self.log, stderr=self.log,
                                       start_new_session=True)
            wait_for("the window manager", 60, lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"))

    def xprop(self, *args):
        done = subprocess.run(["xprop", *args], env=self.env, capture_output=True, text=True)
        return done.stdout

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else ""

    def ipc(self, host, requests):
        """Runs requests through the command host on the same folders; the replies, each checked."""
        lines = "".join(json.dumps(request) + "\n" for request in requests)
        done = subprocess.run([str(host)], input=lines, env=self.env, capture_output=True, text=True, timeout=60)
        replies = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
        if len(replies) != len(requests) or any("err" in reply for reply in replies):
            raise Failure(f"command host: {requests!r} gave {done.stdout!r} {done.stderr!r}")
        return [reply["ok"] for reply in replies]

    def start_program(self, program, wrapper=()):
        """The program on a private D-Bus session; `wrapper` is a command that runs it (valgrind)."""
        process = subprocess.Popen(["dbus-run-session", "--", *wrapper, program], env=self.env, stdout=self.log,
                                   stderr=self.log, start_new_session=True)
        self.programs.append(process)
        return process

    def window(self, process, name=TITLE, timeout=30):
        """The visible window whose title is exactly `name`, while the program runs."""
        def found():
            if process.poll() is not None:
                raise Failure(f"the program ended with status {process.returncode} while waiting for {name!r}")
            ids = self.xdotool("search", "--onlyvisible", "--name", f"^{re.escape(name)}$").split()
            return ids[0] if ids else None
        return wait_for(f"the window titled {name!r}", timeout, found)

    def windows_named(self, name):
        return self.xdotool("search", "--onlyvisible", "--name", f"^{re.escape(name)}$").split()

    def size(self, window):
        fields = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines()
                      if "=" in line)
        return int(fields["WIDTH"]), int(fields["HEIGHT"])

    def keys(self, window, *keys, pause=0.15):
        self.xdotool("windowactivate", "--sync", window)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(pause)

    def type(self, window, text):
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("type", "--delay", "30", text)
        time.sleep(0.2)

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.xdotool("click", "1")
        time.sleep(0.2)

    def close_request(self, window):
        """The window manager's close (Alt+F4 in openbox), as the title bar's close button sends it."""
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "--clearmodifiers", "alt+F4")

    def screenshot_rgb(self, window):
        """The window's pixels as (width, height, RGB bytes), or None."""
        width, height = self.size(window)
        done = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True)
        if done.returncode != 0 or len(done.stdout) != width * height * 3:
            return None
        return width, height, done.stdout

    def save_screenshot(self, window, name):
        subprocess.run(["import", "-window", window, str(self.artefacts / name)], env=self.env, check=True)

    def save_screen(self, name):
        """The whole screen, dialogs included (kept when a test fails)."""
        subprocess.run(["import", "-window", "root", str(self.artefacts / name)], env=self.env)

    def settle(self, window, what, quiet=1.0, timeout=60, unlike=None):
        """The window's pixels once they stayed the same for `quiet` seconds (and, with `unlike`,
        differ from those pixels): the page has drawn what its last input and replies asked for.
        A caret blinking in a text field keeps it from settling, so focus a button or a select."""
        state = {"shot": None, "since": 0.0}

        def settled():
            shot = self.screenshot_rgb(window)
            now = time.monotonic()
            if shot is None or state["shot"] is None or shot[2] != state["shot"][2]:
                state["shot"], state["since"] = shot, now
                return None
            if unlike is not None and shot[2] == unlike[2]:
                return None
            return shot if now - state["since"] >= quiet else None
        return wait_for(what, timeout, settled, interval=0.1)

    def press_until_changed(self, window, key, what, timeout=30):
        """Presses key until the window shows something else; for a select whose options may not
        have arrived yet (Down on its last option changes nothing, so a repeat is harmless)."""
        before = self.settle(window, f"the page before {what}")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.keys(window, key)
            try:
                return wait_for(what, 3, lambda: (shot := self.screenshot_rgb(window)) is not None
                                and shot[2] != before[2] and shot)
            except Failure:
                continue
        raise Failure(f"timed out after {timeout} s waiting for {what}")


def find_colour(shot, colour, minimum=200, top=0):
    """The centre of the pixels of exactly `colour` at or below row `top`, when there are enough."""
    width, height, pixels = shot
    xs, ys, count = 0, 0, 0
    stride = width * 3
    for y in range(top, height):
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


def colour_rows(shot, x, colour, top, bottom):
    """The rows between top and bottom where column x has exactly `colour`."""
    width, _, pixels = shot
    return [y for y in range(top, bottom) if pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == colour]


def german_decimal(value):
    """formatDecimal: two decimals, "," as the decimal mark, "." between thousands."""
    whole, fraction = f"{value:,.2f}".split(".")
    return whole.replace(",", ".") + "," + fraction


def window_test_arguments(doc, ipc=True):
    """The arguments of a test that drives the program's window and, with `ipc`, prepares its
    database through the command host."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--program", required=True)
    if ipc:
        parser.add_argument("--ipc", required=True, help="the command host, to prepare and read the database")
    parser.add_argument("--dist", required=True, help="the built page (ui/dist)")
    parser.add_argument("--artefacts", required=True, help="folder for screenshots and logs")
    return parser


def run_flows(args, flows, prefix, *extra):
    """Runs each flow(args, desktop, *extra) on an X server of its own (only those named by
    args.flow, when the test has that option); a failing flow leaves a picture of the screen."""
    chosen = getattr(args, "flow", None)
    for name, flow in flows.items():
        if chosen and name not in chosen:
            continue
        with Desktop(args.artefacts, f"{prefix}{name}") as desktop:
            desktop.start_display()
            started = time.monotonic()
            try:
                flow(args, desktop, *extra)
            except Failure:
                desktop.save_screen(f"{prefix}{name}_failed.png")
                raise
            print(f"{name}: {time.monotonic() - started:.1f} s")


def run_test(name, body, parse_args):
    """Runs body(args) and turns its outcome into the exit status."""
    args = parse_args()
    missing = missing_tools()
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIPPED
    try:
        body(args)
    except Failure as failure:
        print(f"FAILED ({name}): {failure}")
        return 1
    print("passed")
    return 0

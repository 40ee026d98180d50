"""Runs the real timer under Wine and drives it like a user: real mouse and keyboard input
through xdotool on the test run's X display, and window_probe.exe to read the window from
outside, as automation tools would."""
import os
import shutil
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ET
from dataclasses import dataclass

WINE = "/usr/lib/wine/wine64"     # Wine's 64-bit loader; it also sets up the prefixes
WINE32 = "/usr/lib/wine/wine"     # the 32-bit loader, for the i686 build's programs
TITLE = "Veskaro 2024"
SKIP_EXIT_CODE = 77               # CTest takes it as "skipped" (tests/CMakeLists.txt)
PE32_MACHINE = 0x14C              # IMAGE_FILE_MACHINE_I386


def pe_machine(exe):
    """The machine field of a Windows program's header."""
    with open(exe, "rb") as f:
        header = f.read(4096)
    offset = int.from_bytes(header[0x3C:0x40], "little")
    if header[:2] != b"MZ" or header[offset:offset + 4] != b"PE\0\0":
        raise AssertionError(f"{exe} is not a Windows program")
    return int.from_bytes(header[offset + 4:offset + 6], "little")


def loader_for(exe):
    """The Wine loader that fits the program: a 32-bit program needs the 32-bit one."""
    return WINE32 if pe_machine(exe) == PE32_MACHINE else WINE


def skip_unless_runnable(*exes):
    """Ends the suite as skipped, saying why, when this machine cannot run one of the programs:
    some virtual machines' kernels refuse 32-bit code altogether. A missing 32-bit Wine is an
    error of the installation and fails."""
    if not any(loader_for(exe) == WINE32 for exe in exes):
        return
    if not os.access(WINE32, os.X_OK):
        raise AssertionError(f"{WINE32} is missing: wine32:i386 is not installed "
                             "(scripts/install-deps.sh installs it)")
    try:
        subprocess.run([WINE32, "--version"], check=True, capture_output=True, timeout=60)
    except (OSError, subprocess.SubprocessError) as error:
        print("SKIPPED: this machine cannot run 32-bit programs, so the 32-bit build is not run "
              f"here (the kernel refuses Wine's 32-bit loader: {error})", flush=True)
        raise SystemExit(SKIP_EXIT_CODE)


@dataclass
class Control:
    kind: str          # "window", "child" or "dialog"
    cls: str
    enabled: bool
    visible: bool
    iconic: bool
    checked: int       # BM_GETCHECK for buttons, else -1
    position: int      # progress position, else -1
    maximum: int       # progress maximum, else -1
    rect: tuple        # left, top, right, bottom in screen pixels
    text: str

    @property
    def center(self):
        left, top, right, bottom = self.rect
        return (left + right) // 2, (top + bottom) // 2


def parse_probe(output):
    controls = []
    for line in output.splitlines():
        parts = line.split("\t")
        if len(parts) < 13:
            continue
        controls.append(Control(parts[0], parts[1], parts[2] == "1", parts[3] == "1",
                                parts[4] == "1", int(parts[5]), int(parts[6]), int(parts[7]),
                                tuple(int(v) for v in parts[8:12]),
                                "\t".join(parts[12:]).replace("\\n", "\n")))
    return controls


class WineSession:
    """A Wine prefix of its own (the power-off request ends every process of a prefix), the
    program copied into a folder of its own so that its settings file is private."""

    def __init__(self, timer_exe, probe_exe, folder_name="Zeitschaltuhr", dpi=None,
                 dll_overrides=""):
        skip_unless_runnable(timer_exe, probe_exe)
        self.root = tempfile.mkdtemp(prefix="timer-e2e-")
        overrides = "mscoree,mshtml=;winemenubuilder.exe=d" + (";" + dll_overrides
                                                               if dll_overrides else "")
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.root, "prefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES=overrides)
        subprocess.run([WINE, "wineboot", "-i"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        if dpi:
            subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                            "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.app_dir = os.path.join(self.root, folder_name)
        os.makedirs(self.app_dir)
        self.exe = os.path.join(self.app_dir, "ShutdownTimer.exe")
        shutil.copy(timer_exe, self.exe)
        self.probe_exe = probe_exe
        self.probe_wine = loader_for(probe_exe)
        self.process = None

    @property
    def settings_path(self):
        return os.path.join(self.app_dir, "setup_shutdown.qel")

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- the program ----------------------------------------------------------------------

    def start(self, *switches, exe=None):
        """Starts the program (or another program of the session, exe) and waits for its
        window."""
        self.process = self.launch(*switches, exe=exe)
        if not wait_until(lambda: self.window() is not None, 60):
            raise AssertionError("the main window did not appear")
        time.sleep(0.5)

    def launch(self, *switches, exe=None):
        """Starts a copy of the program with switches and returns its process at once."""
        exe = exe or self.exe
        return subprocess.Popen([loader_for(exe), exe, *switches], env=self.env,
                                cwd=os.path.dirname(exe), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def run_copy(self, *switches, timeout=60, exe=None):
        """Starts another copy with switches, waits for it to end, and answers its exit code."""
        exe = exe or self.exe
        return subprocess.run([loader_for(exe), exe, *switches], env=self.env,
                              cwd=os.path.dirname(exe), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode

    def install_program(self, source, folder_name):
        """Copies another program into a folder of its own beside the first one (as the
        package keeps the 64-bit program in x64/) and answers its path."""
        folder = os.path.join(self.app_dir, folder_name)
        os.makedirs(folder, exist_ok=True)
        exe = os.path.join(folder, os.path.basename(source))
        shutil.copy(source, exe)
        return exe

    @property
    def user_settings_path(self):
        """Where the program keeps its settings when its own folder takes no new files."""
        users = os.path.join(self.env["WINEPREFIX"], "drive_c", "users")
        for user in os.listdir(users):
            local = os.path.join(users, user, "AppData", "Local")
            if os.path.isdir(local):
                return os.path.join(local, "Abschalt-Timer", "setup_shutdown.qel")
        raise AssertionError("no AppData\\Local folder in the prefix")

    def wait_exit(self, timeout):
        try:
            self.process.wait(timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    # ---- reading the window from outside --------------------------------------------------

    def probe(self, *args):
        result = subprocess.run([self.probe_wine, self.probe_exe, *args], env=self.env,
                                capture_output=True, timeout=60)
        if result.returncode != 0:
            return []
        return parse_probe(result.stdout.decode("utf-8", "replace"))

    def window(self):
        controls = self.probe("state")
        return controls[0] if controls else None

    def window_count(self):
        """How many main windows of the timer the session has."""
        result = subprocess.run([self.probe_wine, self.probe_exe, "count"], env=self.env,
                                capture_output=True, timeout=60)
        return int(result.stdout.decode().strip() or "0")

    def controls(self):
        return self.probe("state")[1:]

    def control(self, text=None, cls=None):
        for c in self.controls():
            if (text is None or c.text == text) and (cls is None or c.cls == cls):
                return c
        raise AssertionError(f"no control {cls or ''} {text!r}")

    def spin_edits(self):
        """The two delay fields, hours first: each an (edit, up-down arrows) pair."""
        controls = self.controls()
        edits = sorted((c for c in controls if c.cls == "Edit"), key=lambda c: c.rect[0])
        arrows = sorted((c for c in controls if c.cls == "msctls_updown32"),
                        key=lambda c: c.rect[0])
        if len(edits) != 2 or len(arrows) != 2:
            raise AssertionError(f"expected two spin edits, found {len(edits)} edits and "
                                 f"{len(arrows)} arrow pairs")
        return list(zip(edits, arrows))

    def delay(self):
        """The texts of the hours and the minutes field."""
        return tuple(edit.text for edit, _ in self.spin_edits())

    def title_bar(self):
        """The title-bar panel: the panel across the top of the window, 34 px high at 96 dpi."""
        window = self.window()
        panels = [c for c in self.controls() if c.cls == "TPanel" and c.text == ""
                  and c.rect[1] > window.rect[1] and c.rect[1] - window.rect[1] < 8]
        if not panels:
            raise AssertionError("no title-bar panel")
        return min(panels, key=lambda c: c.rect[1])

    def status(self):
        """The status line: the panel under the spin edits; its text is the countdown. None
        when the window could not be read just now (it may be busy starting)."""
        panels = [c for c in self.controls() if c.cls == "TPanel"]
        return max(panels, key=lambda c: c.rect[1]).text if panels else None

    def dialog(self):
        return self.probe("dialog")

    def notice(self):
        """The notice before a power action and its controls (window first), or []."""
        return self.probe("notice")

    def foreground_class(self):
        """The window class of the foreground window, as the notice probe reports it."""
        result = subprocess.run([self.probe_wine, self.probe_exe, "notice"], env=self.env,
                                capture_output=True, timeout=60)
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            if line.startswith("foreground\t"):
                return line.split("\t", 1)[1]
        return None

    def message_box(self):
        """The open message box as (caption, text, button texts), or None."""
        controls = self.dialog()
        if not controls:
            return None
        box, children = controls[0], controls[1:]
        texts = [c.text for c in children if c.cls == "Static" and c.text]
        buttons = [c.text.replace("&", "") for c in children if c.cls == "Button"]
        return box.text, "\n".join(texts), buttons

    def wait_message_box(self, timeout=30):
        found = []
        wait_until(lambda: found.append(self.message_box()) or found[-1] is not None, timeout)
        return found[-1] if found else None

    def move_window_to(self, x, y):
        """Moves the window from outside, as another program would; the window's own rules
        (snapping to the work-area edges) apply."""
        subprocess.run([self.probe_wine, self.probe_exe, "move", str(x), str(y)], env=self.env,
                       check=True, timeout=60)
        time.sleep(0.3)

    def press_dialog_button(self, button_id):
        subprocess.run([self.probe_wine, self.probe_exe, "press", str(button_id)], env=self.env,
                       timeout=60)

    def answer_box_and_exit_code(self, process, timeout=60):
        """The message box a copy of the program shows instead of a window, answered with OK
        once read; then that copy's exit code."""
        box = self.wait_message_box(timeout)
        assert box is not None, "no message box"
        assert self.window() is None, "a main window opened"
        self.press_dialog_button(1)  # IDOK
        try:
            return box, process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            raise AssertionError(f"the copy did not end after its message box {box}")

    # ---- real input -----------------------------------------------------------------------

    def click(self, control):
        x, y = control.center
        xdotool("mousemove", str(x), str(y), "click", "1")
        time.sleep(0.3)

    def type_into(self, edit, text):
        """Clicks into the edit, erases what it shows with Backspace and types text key by
        key, as a user would (the field's change handler sees every keystroke)."""
        self.click(edit)
        xdotool("key", "End")
        for _ in range(len(edit.text)):
            xdotool("key", "BackSpace")
        if text:
            xdotool("type", "--delay", "80", text)
        time.sleep(0.3)

    def spin(self, arrows, up=True):
        """One click on the upper (up) or lower (down) arrow of a spin edit."""
        left, top, right, bottom = arrows.rect
        y = top + (bottom - top) // 4 if up else bottom - (bottom - top) // 4 - 1
        xdotool("mousemove", str((left + right) // 2), str(y), "click", "1")
        time.sleep(0.3)

    def drag(self, start, end, steps=10):
        """Presses the left button at start, moves to end and releases. The first small step
        with the button held starts the window's move loop, which then follows the pointer:
        the window moves by end - (start + 1 px to the right). Returns the window as seen
        while the button was still held and after the release."""
        x0, y0 = start
        xdotool("mousemove", str(x0), str(y0))
        time.sleep(0.2)
        xdotool("mousedown", "1")
        time.sleep(0.2)
        x0 += 1
        xdotool("mousemove", str(x0), str(y0))
        time.sleep(0.3)
        for i in range(1, steps + 1):
            x = x0 + (end[0] - x0) * i // steps
            y = y0 + (end[1] - y0) * i // steps
            xdotool("mousemove", str(x), str(y))
            time.sleep(0.05)
        time.sleep(0.3)
        held = self.window()
        xdotool("mouseup", "1")
        time.sleep(0.5)
        return held, self.window()


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def wait_until(condition, timeout, interval=0.2):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(interval)
    return False


def settings_values(path):
    """The settings file read back as the root's tag and, for each of its child elements,
    (tag, [(attribute, value), ...]) in file order."""
    root = ET.parse(path).getroot()
    return root.tag, [(child.tag, list(child.attrib.items())) for child in root]


def file_snapshot(path):
    """Contents and modification time, to tell whether a file was rewritten."""
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


def settings_xml(left=200, top=200, mit_abfrage=0, shut_down=1, hibernate=0, stunde=0, minute=0):
    return (f'<?xml version="1.0"?>\n<Configuration>\n  <General Left="{left}" Top="{top}" '
            f'CheckBox_MitAbfrage="{mit_abfrage}" RadioGroup_ShutDownVariante_ShutDown="{shut_down}" '
            f'RadioGroup_ShutDownVariante_Hibernate="{hibernate}" SpinEdit_Stunde="{stunde}" '
            f'SpinEdit_Minute="{minute}"/>\n</Configuration>\n')


class Suite:
    """Runs named checks, reports each, and ends with the plain 'N passed, N failed' line."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, function):
        try:
            function()
            self.passed += 1
            print(f"[  PASSED  ] {name}", flush=True)
        except Exception as error:  # a failed check must not stop the others
            self.failed += 1
            print(f"[  FAILED  ] {name}: {error}", flush=True)

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        raise SystemExit(1 if self.failed else 0)

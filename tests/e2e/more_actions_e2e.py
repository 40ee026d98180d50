"""The actions beyond the window's two radio buttons in the real program under Wine: "Sperren"
from the command line ends idle (Wine cannot lock, and the program says so), and a power-off or
restart asks for the forced path first and falls back to ExitWindowsEx where Wine answers that
it is not implemented, which ends the program's Wine session."""
import os
import re
import subprocess
import sys

from timer_e2e import WINE, Suite, WineSession, settings_xml, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]


def lock_ends_idle():
    with WineSession(timer_exe, probe_exe) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(mit_abfrage=1, shut_down=1, hibernate=0, stunde=0, minute=5))
        wine.start("/lock", "/noask", "/start", "0:00")
        # Expiry comes on the second tick. Wine's LockWorkStation refuses as not implemented:
        # the user is told that the screen was not locked.
        box = wine.wait_message_box(30)
        assert box is not None, "no report after the lock; status: %r" % wine.status()
        caption, text, buttons = box
        assert "Der PC konnte nicht gesperrt werden:" in text, text
        wine.press_dialog_button(1)  # IDOK
        assert wait_until(lambda: wine.message_box() is None, 10), "the report stayed open"
        assert wine.process.poll() is None, "the program ended"
        assert wait_until(lambda: wine.status() == "Bei Ablauf: Sperren", 10), wine.status()
        start = wine.control(text="Start", cls="Button")
        assert start is not None and start.enabled, "Start is not enabled: not idle"
        stop = wine.control(text="Stop", cls="Button")
        assert stop is not None and not stop.enabled, "Stop is enabled: not idle"


def numbers_in(line):
    """Every number of a trace line, hexadecimal or decimal."""
    return {int(token, 16) if token.lower().startswith("0x") else int(token)
            for token in re.findall(r"0[xX][0-9a-fA-F]+|\d+", line)}


def forced_path_then_exit_windows(switch, initiate_flags):
    """Wine traces the forced call with its flags and reason (WINEDEBUG=fixme+advapi) and answers
    "not implemented"; the fallback to ExitWindowsEx shows by its effect, the end of the
    session."""
    def check():
        with WineSession(timer_exe, probe_exe) as wine:
            with open(wine.settings_path, "w") as f:
                f.write(settings_xml(mit_abfrage=1, shut_down=1, hibernate=0, stunde=0,
                                     minute=5))
            log_path = os.path.join(wine.root, "stderr.txt")
            env = dict(wine.env, WINEDEBUG="fixme+advapi")
            with open(log_path, "wb") as log:
                wine.process = subprocess.Popen([WINE, wine.exe, switch, "/noask", "/start",
                                                 "0:00"], env=env, cwd=wine.app_dir,
                                                stdout=subprocess.DEVNULL, stderr=log)
                assert wine.wait_exit(60), "the program was still running 60 s after Start"
            with open(log_path, "rb") as log:
                trace = log.read().decode("utf-8", "replace")
            calls = [line for line in trace.splitlines() if "InitiateShutdownW" in line]
            assert calls, "no InitiateShutdownW call in the trace:\n" + trace[-2000:]
            # The planned reason: SHTDN_REASON_FLAG_PLANNED with "other" as its cause.
            assert {initiate_flags, 0x80000000} <= numbers_in(calls[0]), calls[0]
    return check


suite = Suite()
suite.check("Sperren with /start 0:00 reports that Wine cannot lock and ends idle",
            lock_ends_idle)
# SHUTDOWN_FORCE_OTHERS | SHUTDOWN_FORCE_SELF with SHUTDOWN_POWEROFF or SHUTDOWN_RESTART: the
# sessions of other users signed in are ended too, as ExitWindowsEx ends them.
suite.check("/poweroff: the forced call, then ExitWindowsEx ends the session",
            forced_path_then_exit_windows("/poweroff", 0xB))
suite.check("/restart: the forced call, then ExitWindowsEx ends the session",
            forced_path_then_exit_windows("/restart", 0x7))
suite.finish()

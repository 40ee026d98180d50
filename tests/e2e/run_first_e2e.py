"""A program run first, in the real program under Wine: a script named with /run starts when the
time is up, in its own folder and through the system's cmd.exe, and the power-off request goes
out only after it has ended (Wine traces InitiateShutdownW, which it does not implement, with
WINEDEBUG=fixme+advapi); a script that ends with a code other than 0 is named in the report after
the action; and a /run for a file that is not there is refused before anything starts."""
import os
import subprocess
import sys

from timer_e2e import Suite, WineSession, loader_for, settings_xml, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]

# Marks that it has started, then waits (at most some hundred thousand rounds) until the test
# lets it go on, and writes its arguments as it got them.
WAITING_SCRIPT = (
    "@echo off\r\n"
    "echo started> started.txt\r\n"
    "set /a rounds=0\r\n"
    ":wait\r\n"
    "if exist go.txt goto done\r\n"
    "set /a rounds+=1\r\n"
    "if %rounds% geq 500000 exit /b 9\r\n"
    "goto wait\r\n"
    ":done\r\n"
    "echo [%*]> written.txt\r\n"
)


def windows_path(path):
    """The path as the program in the Wine session sees it (Wine's drive Z: is the host's root)."""
    return "Z:" + path.replace("/", "\\")


def install_script(wine, name, content):
    """The script in a folder with a blank in its name, beside the program."""
    folder = os.path.join(wine.app_dir, "Meine Skripte")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w", newline="") as f:
        f.write(content)
    return folder, path


def trace_of(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def script_runs_before_the_power_off():
    with WineSession(timer_exe, probe_exe) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(mit_abfrage=1, shut_down=1, hibernate=0, stunde=0, minute=5))
        folder, script = install_script(wine, "write_file.cmd", WAITING_SCRIPT)
        log_path = os.path.join(wine.root, "stderr.txt")
        env = dict(wine.env, WINEDEBUG="fixme+advapi")
        with open(log_path, "wb") as log:
            wine.process = subprocess.Popen(
                [loader_for(wine.exe), wine.exe, "/start", "0", "/noask", "/run", windows_path(script),
                 "/runargs", '"Meine Dateien" b'],
                env=env, cwd=wine.app_dir, stdout=subprocess.DEVNULL, stderr=log)
            started = os.path.join(folder, "started.txt")
            assert wait_until(lambda: os.path.exists(started), 60), \
                "the script did not start in its own folder within 60 s; status: %r" % (
                    wine.status(),)
            # It runs, the timer waits for it, and no power action has been asked for yet.
            assert wait_until(lambda: (wine.status() or "").startswith(
                "Vorher: write_file.cmd läuft … (0:"), 10), wine.status()
            assert "InitiateShutdownW" not in trace_of(log_path), \
                "the power-off was requested while the script still ran"
            assert wine.process.poll() is None, "the program ended while the script ran"
            # Let it go on; when the request shows in the trace, the script's file is there.
            written = os.path.join(folder, "written.txt")
            seen_before_request = []

            def requested():
                if "InitiateShutdownW" not in trace_of(log_path):
                    return False
                seen_before_request.append(os.path.exists(written))
                return True

            open(os.path.join(folder, "go.txt"), "w").close()
            assert wait_until(requested, 60, interval=0.05), \
                "no power-off request within 60 s of the script's end:\n" + \
                trace_of(log_path)[-2000:]
            assert seen_before_request == [True], "the request came before the script's file"
            with open(written, "rb") as f:
                assert f.read() == b'["Meine Dateien" b]\r\n'
            # The fallback to ExitWindowsEx ends the session.
            assert wine.wait_exit(60), "the program was still running 60 s after the request"


def a_code_is_reported_after_the_action():
    with WineSession(timer_exe, probe_exe) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(mit_abfrage=1, shut_down=1, hibernate=0, stunde=0, minute=5))
        _, script = install_script(wine, "backup.cmd", "@echo off\r\nexit /b 2\r\n")
        # "Bildschirm aus" leaves the session running, so the report can be read.
        wine.start("/displayoff", "/noask", "/start", "0:00", "/run", windows_path(script))
        box = wine.wait_message_box(60)
        assert box is not None, "no report after the action; status: %r" % (wine.status(),)
        _, text, _ = box
        assert text == "backup.cmd endete mit Code 2.", text
        wine.press_dialog_button(1)  # IDOK
        assert wait_until(lambda: wine.message_box() is None, 10), "the report stayed open"
        assert wait_until(lambda: wine.status() == "Bei Ablauf: Bildschirm aus", 10), \
            wine.status()
        assert wine.control(text="Start", cls="Button").enabled, "not idle"
        assert wine.process.poll() is None, "the program ended"


def a_missing_program_is_refused_at_once():
    with WineSession(timer_exe, probe_exe) as wine:
        missing = windows_path(os.path.join(wine.app_dir, "fehlt.cmd"))
        process = wine.launch("/start", "0:00", "/noask", "/run", missing)
        box, code = wine.answer_box_and_exit_code(process)
        assert "„%s“ gibt es nicht." % missing in box[1], box
        assert code == 2, code


suite = Suite()
suite.check("/run: the script runs in its own folder, and the power-off request comes after it",
            script_runs_before_the_power_off)
suite.check("/run with /displayoff: a script's exit code is named after the action",
            a_code_is_reported_after_the_action)
suite.check("/run for a file that is not there is refused with exit code 2",
            a_missing_program_is_refused_at_once)
suite.finish()

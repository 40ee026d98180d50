"""The command line of the real program under Wine: switches that start, stop and restart a
countdown, handed to the copy that already runs; help; command lines that cannot be
understood; /stop with no copy running."""
import os
import sys
import time

from timer_e2e import TITLE, Suite, WineSession, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]


def button(wine, text):
    return wine.control(text=text, cls="Button")


class CommandLine:
    def __init__(self, wine):
        self.wine = wine

    def stop_with_none_running(self):
        assert self.wine.run_copy("/stop") == 1, "exit code of /stop with none running"
        assert self.wine.window() is None, "/stop opened a window"

    def not_understood(self):
        cases = [
            (["/bogus"], "\u201e/bogus\u201c ist unbekannt"),
            (["-START"], "Nach \u201e-START\u201c fehlt der Wert"),
            (["/start", "1:xx"], "\u201e1:xx\u201c ist kein gültiger Wert"),
            (["/start", "0:05", "/at", "23:00"], "schließen einander aus"),
            (["/poweroff", "/hibernate"], "schließen einander aus"),
            (["/noask", "jetzt"], "\u201ejetzt\u201c gehört zu keinem Schalter"),
            (["/after", "nix.exe"], "Es läuft kein Programm \u201enix.exe\u201c."),
            (["/after", "render.exe", "/at", "23:00"], "schließen einander aus"),
            (["/restart", "/lock"], "schließen einander aus"),
            # Wine allows no sleep states.
            (["/sleep", "/start", "0:05"], "\u201e/sleep\u201c geht nicht"),
        ]
        for switches, phrase in cases:
            box, code = self.wine.answer_box_and_exit_code(self.wine.launch(*switches))
            caption, text, buttons = box
            assert caption == TITLE, f"{switches}: caption {caption!r}"
            assert phrase in text and "Aufruf: ShutdownTimer.exe" in text, \
                f"{switches}: message {text!r}"
            assert code == 2, f"{switches}: exit code {code}"
        assert not os.path.exists(self.wine.settings_path), "a settings file was written"

    def help(self):
        box, code = self.wine.answer_box_and_exit_code(self.wine.launch("/?"))
        caption, text, _ = box
        assert caption == TITLE and "/at HH:MM" in text and "/noask" in text and \
            "/after NAME.exe" in text and "/restart" in text, f"help {box}"
        assert code == 0, f"exit code of /? {code}"

    def start_counts_down(self):
        wine = self.wine
        wine.start("/start", "0:01", "/poweroff", "/noask")
        assert wait_until(lambda: wine.status() in ("01:00 ", "59", "58", "57"), 10), \
            f"no countdown: status {wine.status()!r}"
        assert button(wine, "Ausschalten").checked == 1, "Ausschalten is not selected"
        assert button(wine, "Mit Abfrage").checked == 0, "Mit Abfrage is ticked"
        assert wine.delay() == ("0", "1"), f"delay fields {wine.delay()}"
        assert not button(wine, "Start").enabled, "Start is enabled while counting"

    def plain_second_start_brings_it_to_front(self):
        """Started again without switches, the program brings the running copy's window back
        from the task bar and ends, instead of opening a second timer."""
        wine = self.wine
        wine.click(button(wine, "_"))
        assert wait_until(lambda: wine.window().iconic, 10), "the window was not minimised"
        assert wine.run_copy() == 0, "exit code of the second plain start"
        assert wait_until(lambda: not wine.window().iconic, 10), "the window stayed minimised"
        assert wine.window_count() == 1, f"{wine.window_count()} main windows"
        assert not button(wine, "Start").enabled, "the countdown did not go on"

    def second_copy_stops_it(self):
        wine = self.wine
        assert wine.run_copy("/stop") == 0, "exit code of /stop handed over"
        assert wait_until(lambda: wine.status() == "Status..", 10), \
            f"still counting: {wine.status()!r}"
        assert button(wine, "Start").enabled, "Start is not enabled after /stop"

    def second_copy_restarts_it(self):
        wine = self.wine
        assert wine.run_copy("/start", "0:02", "/hibernate") == 0, "exit code of /start handed over"
        assert wait_until(lambda: (wine.status() or "").startswith("01:5") or
                          wine.status() == "02:00 ", 10), f"no new countdown: status {wine.status()!r}"
        assert wine.delay() == ("0", "2"), f"delay fields {wine.delay()}"
        assert button(wine, "Hibernate").checked == 1, "Hibernate is not selected"
        assert wine.run_copy("/stop") == 0
        assert wait_until(lambda: wine.status() == "Status..", 10), "the countdown went on"
        wine.click(button(wine, "X"))
        assert wine.wait_exit(30), "the program did not close"


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        steps = CommandLine(wine)
        suite.check("/stop with no copy running ends with 1", steps.stop_with_none_running)
        suite.check("a command line that cannot be understood: message, exit code 2",
                    steps.not_understood)
        suite.check("/? shows how to use the command line", steps.help)
        suite.check("/start 0:01 /poweroff /noask counts down", steps.start_counts_down)
        suite.check("a second start without switches brings the window back and ends with 0",
                    steps.plain_second_start_brings_it_to_front)
        suite.check("a second copy's /stop stops the running countdown", steps.second_copy_stops_it)
        suite.check("a second copy's /start 0:02 /hibernate restarts it",
                    steps.second_copy_restarts_it)
    suite.finish()


main()

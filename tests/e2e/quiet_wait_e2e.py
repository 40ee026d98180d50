"""Waiting for a quiet PC, on the real program under Wine: started with /idle and thresholds
that the machine meets (the network left out, the processor below 100 %), the window first says
that it waits and how long it has been quiet, then counts down the delay of /start; a copy's
/stop ends it; the thresholds of the command line are for that wait only."""
import re
import sys
import time

from timer_e2e import Suite, WineSession, settings_values, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]

COUNTING = re.compile(r"^0[12]:\d\d $")


class QuietWait:
    def __init__(self, wine):
        self.wine = wine
        self.seen = []

    def watch(self, timeout):
        """Reads the status line until it counts; every text seen on the way is kept."""
        def counting():
            status = self.wine.status()
            if status and (not self.seen or self.seen[-1] != status):
                self.seen.append(status)
            return bool(status and COUNTING.match(status))
        return wait_until(counting, timeout, interval=0.5)

    def shows_the_wait_and_then_counts(self):
        wine = self.wine
        wine.start("/idle", "1", "/net", "off", "/cpu", "100", "/start", "0:02")
        # A minute of quiet, sampled every two seconds, then the countdown of two minutes.
        assert self.watch(120), f"no countdown; the status showed {self.seen}"
        waiting = [s for s in self.seen if s.startswith("Wartet auf Ruhe") or
                   s.startswith("Ruhig seit")]
        assert waiting, f"the wait was never shown: {self.seen}"
        assert any(re.match(r"^Ruhig seit 0:[0-5]\d von 1:00$", s) for s in self.seen), \
            f"the quiet time was never shown: {self.seen}"
        assert all(s.startswith(("Wartet auf Ruhe", "Ruhig seit")) for s in
                   self.seen[:-1]), f"something else came before the countdown: {self.seen}"

    def stop_from_a_copy_ends_the_wait(self):
        wine = self.wine
        assert wine.run_copy("/idle", "5") == 0, "exit code of /idle handed over"
        assert wait_until(lambda: (wine.status() or "").startswith(("Wartet auf Ruhe",
                                                                      "Ruhig seit")), 15), \
            f"not waiting: status {wine.status()!r}"
        assert wine.run_copy("/stop") == 0, "exit code of /stop"
        assert wait_until(lambda: wine.status() == "Status..", 10), \
            f"the wait went on: status {wine.status()!r}"

    def command_line_thresholds_are_not_stored(self):
        wine = self.wine
        wine.click(wine.control(text="X", cls="Button"))
        assert wine.wait_exit(30), "the program did not close"
        _, sections = settings_values(wine.settings_path)
        names = [name for name, _ in sections]
        assert names == ["General"], f"sections {names}: the thresholds of /net and /cpu were kept"


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        wait = QuietWait(wine)
        suite.check("/idle 1 /net off /cpu 100 /start 0:02 shows the wait, then counts",
                    wait.shows_the_wait_and_then_counts)
        suite.check("a copy's /idle waits again, and /stop ends the wait",
                    wait.stop_from_a_copy_ends_the_wait)
        suite.check("the command line's thresholds are not kept at close",
                    wait.command_line_thresholds_are_not_stored)
    suite.finish()


main()

"""Waiting for a quiet PC, on the real program under Wine: started with /idle and thresholds
that the machine meets (the network left out, the processor below 100 %), the window first says
that it waits and how long it has been quiet, then counts down the delay of /start; a copy's
/stop ends it; with /sound alone it waits for silence, which a machine without a playback device
has; /disk cannot be read under Wine (it has no disk counters) and is refused with a message
that names it, as /disk without /idle is; the thresholds of the command line are for that wait
only."""
import glob
import re
import sys
import time

from timer_e2e import Suite, WineSession, settings_values, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]

COUNTING = re.compile(r"^0[12]:\d\d $")
IDOK = 1


def host_has_playback_device():
    """Wine lists the host's ALSA playback devices; where there is none, nothing can play."""
    return bool(glob.glob("/dev/snd/pcmC*D*p"))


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

    def sound_alone_waits_for_silence_and_then_counts(self):
        wine = self.wine
        self.seen = []
        switches = ("/idle", "1", "/net", "off", "/cpu", "off", "/sound", "/start", "0:02")
        if host_has_playback_device():
            # Wine opens no meter for an endpoint: the sound cannot be measured there.
            assert wine.run_copy(*switches) == 0, "exit code of the handed-over /sound"
            box = wine.wait_message_box(30)
            assert box and "die Tonwiedergabe lässt sich auf diesem PC nicht messen" in box[1], \
                f"no message naming the sound: {box}"
            wine.press_dialog_button(IDOK)
            return
        assert wine.run_copy(*switches) == 0, "exit code of the handed-over /sound"
        assert self.watch(120), f"no countdown; the status showed {self.seen}"
        assert any(re.match(r"^Ruhig seit 0:[0-5]\d von 1:00$", s) for s in self.seen), \
            f"the quiet time was never shown: {self.seen}"
        assert all(s.startswith(("Wartet auf Ruhe", "Ruhig seit", "Status..")) or
                   COUNTING.match(s) for s in self.seen[:-1]), \
            f"something else came before the countdown: {self.seen}"
        assert wine.run_copy("/stop") == 0, "exit code of /stop"
        assert wait_until(lambda: wine.status() == "Status..", 10), \
            f"the countdown went on: status {wine.status()!r}"

    def disks_that_cannot_be_read_are_named(self):
        wine = self.wine
        assert wine.run_copy("/idle", "1", "/disk", "5") == 0, "exit code of the handed-over /disk"
        box = wine.wait_message_box(30)
        assert box and "die Datenträgerlast lässt sich auf diesem PC nicht messen" in box[1], \
            f"no message naming the disks: {box}"
        wine.press_dialog_button(IDOK)
        assert wait_until(lambda: wine.message_box() is None, 10), "the message stayed open"
        assert wine.status() == "Status..", f"a wait started: status {wine.status()!r}"

    def disk_without_idle_is_refused(self):
        wine = self.wine
        copy = wine.launch("/disk", "5")
        box = wine.wait_message_box(30)
        assert box and "/disk" in box[1] and "/idle" in box[1], f"no refusal: {box}"
        wine.press_dialog_button(IDOK)
        try:
            code = copy.wait(timeout=30)
        except Exception:
            copy.kill()
            raise AssertionError("the refused copy did not end")
        assert code == 2, f"exit code {code} for /disk without /idle"
        assert wine.status() == "Status..", f"the running copy changed: {wine.status()!r}"

    def command_line_thresholds_are_not_stored(self):
        wine = self.wine
        wine.click(wine.control(text="X", cls="Button"))
        assert wine.wait_exit(30), "the program did not close"
        _, sections = settings_values(wine.settings_path)
        names = [name for name, _ in sections]
        assert names == ["General"], \
            f"sections {names}: the thresholds of /net, /cpu, /sound or /disk were kept"


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        wait = QuietWait(wine)
        suite.check("/idle 1 /net off /cpu 100 /start 0:02 shows the wait, then counts",
                    wait.shows_the_wait_and_then_counts)
        suite.check("a copy's /idle waits again, and /stop ends the wait",
                    wait.stop_from_a_copy_ends_the_wait)
        suite.check("/idle 1 /net off /cpu off /sound waits for silence, then counts",
                    wait.sound_alone_waits_for_silence_and_then_counts)
        suite.check("/idle 1 /disk 5 names the disks, which Wine cannot measure",
                    wait.disks_that_cannot_be_read_are_named)
        suite.check("/disk without /idle is refused with exit code 2",
                    wait.disk_without_idle_is_refused)
        suite.check("the command line's thresholds are not kept at close",
                    wait.command_line_thresholds_are_not_stored)
    suite.finish()


main()

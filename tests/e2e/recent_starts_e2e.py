"""The delays started lately, on the real program under Wine with real input: delays started
with Start and handed over with /start are kept in the settings file newest first and each once,
the next start of the program offers them under "Zuletzt" in the window menu, and choosing one
there starts it."""
import sys
import time

from timer_e2e import Suite, WineSession, settings_values, wait_until, xdotool

timer_exe, probe_exe = sys.argv[1], sys.argv[2]


def button(wine, text):
    return wine.control(text=text, cls="Button")


def open_menus(wine):
    """How many menus are open. (Their entries cannot be read from another process under Wine,
    which keeps a menu's items in the process that made it: what an entry is shows in what
    choosing it does.)"""
    return len([c for c in wine.probe("menu") if c.kind == "menu"])


def focus(wine):
    """A click on the status line gives the window the keyboard, as a user's click would."""
    panels = [c for c in wine.controls() if c.cls == "TPanel"]
    wine.click(max(panels, key=lambda c: c.rect[1]))


class RecentStarts:
    def __init__(self, wine):
        self.wine = wine

    def start_with_the_window(self, hours, minutes):
        wine = self.wine
        wine.type_into(wine.spin_edits()[0][0], hours)
        wine.type_into(wine.spin_edits()[1][0], minutes)
        wine.click(button(wine, "Start"))
        assert wait_until(lambda: not button(wine, "Start").enabled, 10), "Start did not start"
        self.stop()

    def stop(self):
        wine = self.wine
        wine.click(button(wine, "Stop"))
        assert wait_until(lambda: wine.status() == "Status..", 10), \
            f"the countdown went on: {wine.status()!r}"

    def kept_newest_first_and_once(self):
        wine = self.wine
        wine.start()
        # The same delay twice, another from the command line, then the first once more.
        self.start_with_the_window("0", "30")
        self.start_with_the_window("0", "30")
        assert wine.run_copy("/start", "1:15") == 0, "exit code of /start handed over"
        assert wait_until(lambda: wine.status() not in (None, "Status.."), 10), \
            "the handed-over /start did not count"
        self.stop()
        self.start_with_the_window("0", "30")
        wine.click(button(wine, "X"))
        assert wine.wait_exit(30), "the program still ran 30 s after X"
        _, sections = settings_values(wine.settings_path)
        recent = [values for tag, values in sections if tag == "Recent"]
        assert recent == [[("Delay1", "0:30"), ("Delay2", "1:15")]], f"sections {sections}"

    def choose_recent(self, downs):
        """Alt+Space, L for "Zu&letzt", then the entry that many steps down, and Enter."""
        wine = self.wine
        focus(wine)
        xdotool("key", "alt+space")
        assert wait_until(lambda: open_menus(wine) == 1, 5), "no menu after Alt+Space"
        xdotool("key", "l")
        assert wait_until(lambda: open_menus(wine) == 2, 5), "\"Zuletzt\" did not open"
        for _ in range(downs):
            xdotool("key", "Down")
            time.sleep(0.15)
        xdotool("key", "Return")
        assert wait_until(lambda: open_menus(wine) == 0, 5), "the menu stayed open"

    def offered_again_after_a_new_start(self):
        """The list's order shows in what its entries start: the first 0:30, the second 1:15,
        each as typing it and pressing Start."""
        wine = self.wine
        wine.start()
        self.choose_recent(0)
        assert wait_until(lambda: wine.status() in ("30:00 ", "29:59 ", "29:58 ", "29:57 "), 10), \
            f"no countdown of 0:30 from the list: status {wine.status()!r}"
        assert wine.delay() == ("0", "30"), f"delay fields {wine.delay()}"
        self.stop()
        self.choose_recent(1)
        assert wait_until(lambda: (wine.status() or "").startswith("Stunden: 1 .."), 10), \
            f"no countdown of 1:15 from the list: status {wine.status()!r}"
        assert wine.delay() == ("1", "15"), f"delay fields {wine.delay()}"
        self.stop()


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        recent = RecentStarts(wine)
        suite.check("delays started are kept in the settings file, newest first and once",
                    recent.kept_newest_first_and_once)
        suite.check("the program started again offers them under \"Zuletzt\"",
                    recent.offered_again_after_a_new_start)
    suite.finish()


main()

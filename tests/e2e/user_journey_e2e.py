"""A user's way through the program, with real input and the real settings file, in one Wine
session whose steps build on each other: first start, entering and spinning a delay, choosing
the options, moving the window, closing and starting again, a countdown, the question at
expiry, the notice before a power-off without a question, a broken settings file, and at last a
power-off that ends the session."""
import os
import sys
import time

from timer_e2e import (TITLE, Suite, WineSession, file_snapshot, settings_values, settings_xml,
                       wait_until)

timer_exe, probe_exe = sys.argv[1], sys.argv[2]
IDOK, IDYES, IDNO = 1, 6, 7
SCREEN = (0, 0, 1280, 800)
QUESTIONS = {
    "Ausschalten": "Diesen PC jetzt ausschalten?",
    "Hibernate": "Diesen PC jetzt in den Ruhezustand versetzen?",
}


def button(wine, text):
    return wine.control(text=text, cls="Button")


def close_with_x(wine):
    wine.click(button(wine, "X"))
    assert wine.wait_exit(30), "the program still ran 30 s after X"


def expect_idle(wine, delay):
    assert wine.status() == "Status..", f"status {wine.status()!r}"
    bar = wine.control(cls="msctls_progress32")
    assert bar.position == 0, f"progress at {bar.position}"
    assert button(wine, "Start").enabled and not button(wine, "Stop").enabled, \
        "Start and Stop are not in their idle states"
    assert wine.delay() == delay, f"delay fields {wine.delay()}, expected {delay}"


def set_delay(wine, hours, minutes):
    wine.type_into(wine.spin_edits()[0][0], hours)
    wine.type_into(wine.spin_edits()[1][0], minutes)
    assert wine.delay() == (hours, minutes), f"delay fields {wine.delay()}"


def watch_status(wine, until, timeout=20):
    """The distinct status texts in the order they appeared, up to and including until."""
    seen = []
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        text = wine.status()
        if text is None:  # not readable just now
            time.sleep(0.05)
            continue
        if not seen or seen[-1] != text:
            seen.append(text)
        if text == until:
            return seen
        time.sleep(0.05)
    raise AssertionError(f"status never showed {until!r}; saw {seen}")


class Journey:
    def __init__(self, wine):
        self.wine = wine
        self.left_at = None          # where the window was left before the first close
        self.saved = None            # the settings file after the first close

    def first_start(self):
        wine = self.wine
        wine.start()
        window = wine.window()
        assert window.rect[:2] == (0, 0), f"window at {window.rect[:2]}, expected (0, 0)"
        assert button(wine, "Ausschalten").checked == 1, "Ausschalten is not selected"
        assert button(wine, "Hibernate").checked == 0, "Hibernate is selected"
        assert button(wine, "Mit Abfrage").checked == 0, "Mit Abfrage is ticked"
        assert wine.delay() == ("0", "0"), f"delay fields {wine.delay()}"
        assert not os.path.exists(wine.settings_path), "the start wrote a settings file"

    def enter_and_spin_a_delay(self):
        wine = self.wine
        set_delay(wine, "2", "58")
        arrows = wine.spin_edits()[1][1]
        wine.spin(arrows, up=True)
        assert wine.delay() == ("2", "59"), f"after one spin up: {wine.delay()}"
        wine.spin(arrows, up=True)
        assert wine.delay() == ("3", "0"), f"spinning 59 up to 60 gave {wine.delay()}"

    def choose_options_and_move(self):
        wine = self.wine
        wine.click(button(wine, "Mit Abfrage"))
        wine.click(button(wine, "Hibernate"))
        assert button(wine, "Mit Abfrage").checked == 1, "Mit Abfrage is not ticked"
        assert button(wine, "Hibernate").checked == 1, "Hibernate is not selected"
        assert button(wine, "Ausschalten").checked == 0, "Ausschalten is still selected"
        x, y = wine.control(text=TITLE, cls="TPanel").center
        _, after = wine.drag((x, y), (x + 1 + 437, y + 311))
        assert after.rect[:2] == (437, 311), f"window at {after.rect[:2]} after the drag"
        self.left_at = after.rect[:2]

    def close_saves_seven_values(self):
        wine = self.wine
        close_with_x(wine)
        root, sections = settings_values(wine.settings_path)
        left, top = self.left_at
        assert root == "Configuration", f"root element {root!r}"
        assert sections == [("General", [
            ("Left", str(left)), ("Top", str(top)), ("CheckBox_MitAbfrage", "1"),
            ("RadioGroup_ShutDownVariante_ShutDown", "0"),
            ("RadioGroup_ShutDownVariante_Hibernate", "1"),
            ("SpinEdit_Stunde", "3"), ("SpinEdit_Minute", "0")])], f"file holds {sections}"
        assert not os.path.exists(wine.settings_path + ".bak"), "a backup file was written"
        self.saved = file_snapshot(wine.settings_path)

    def second_start_restores(self):
        wine = self.wine
        wine.start()
        assert wine.window().rect[:2] == self.left_at, \
            f"window at {wine.window().rect[:2]}, left at {self.left_at}"
        assert button(wine, "Mit Abfrage").checked == 1, "Mit Abfrage is not ticked"
        assert button(wine, "Hibernate").checked == 1, "Hibernate is not selected"
        assert button(wine, "Ausschalten").checked == 0, "Ausschalten is selected"
        assert wine.delay() == ("3", "0"), f"delay fields {wine.delay()}"

    def unchanged_close_keeps_the_file(self):
        wine = self.wine
        time.sleep(1.5)   # so that a rewrite would show in the modification time
        close_with_x(wine)
        assert file_snapshot(wine.settings_path) == self.saved, \
            "closing without a change rewrote the settings file"

    def countdown_and_stop(self):
        wine = self.wine
        wine.start()
        set_delay(wine, "0", "1")
        wine.click(button(wine, "Start"))
        seen = watch_status(wine, "57")
        if seen[0] == "Status..":   # read before the first tick
            seen = seen[1:]
        assert seen == ["01:00 ", "59", "58", "57"], f"status texts {seen}"
        bar = wine.control(cls="msctls_progress32")
        assert bar.maximum == 60 and 0 < bar.position < 60, \
            f"progress {bar.position} of {bar.maximum}"
        assert not button(wine, "Start").enabled and button(wine, "Stop").enabled, \
            "Start and Stop are not in their counting states"
        wine.click(button(wine, "Stop"))
        expect_idle(wine, ("0", "1"))

    def question_at_expiry(self, option):
        wine = self.wine
        set_delay(wine, "0", "0")
        wine.click(button(wine, option))
        assert button(wine, "Mit Abfrage").checked == 1, "Mit Abfrage is not ticked"
        wine.click(button(wine, "Start"))
        box = wine.wait_message_box(30)
        assert box is not None, "no question at expiry"
        caption, text, buttons = box
        assert (caption, text) == ("Bestätigen", QUESTIONS[option]), f"question {box}"
        assert len(buttons) == 2, f"buttons {buttons}"
        expect_idle(wine, ("0", "0"))   # the window is idle while it asks
        wine.press_dialog_button(IDNO)
        assert wait_until(lambda: wine.message_box() is None, 10), "the question stayed open"
        time.sleep(2.5)                 # long enough for a tick that should not come
        assert wine.window() is not None, "No did not leave the program running"
        expect_idle(wine, ("0", "0"))

    def new_countdown_after_no(self):
        wine = self.wine
        set_delay(wine, "0", "1")
        wine.click(button(wine, "Start"))
        seen = watch_status(wine, "59")
        assert seen[-2:] == ["01:00 ", "59"], f"status texts {seen}"
        wine.click(button(wine, "Stop"))
        expect_idle(wine, ("0", "1"))
        close_with_x(wine)

    def notice_before_an_unasked_power_off(self):
        """Five minutes, "Ausschalten" without a question: the notice appears at the last minute
        without taking the focus, and a real click on "Abbrechen" stops the countdown."""
        wine = self.wine
        wine.start()
        wine.click(button(wine, "Mit Abfrage"))
        wine.click(button(wine, "Ausschalten"))
        assert button(wine, "Mit Abfrage").checked == 0, "Mit Abfrage is still ticked"
        set_delay(wine, "0", "5")
        wine.click(button(wine, "Start"))
        assert wait_until(lambda: wine.notice(), 300, interval=1), "no notice within 5 minutes"
        notice = wine.notice()
        window, children = notice[0], notice[1:]
        assert window.text == TITLE and window.visible, f"notice window {window}"
        texts = {c.text for c in children}
        assert {"Abbrechen", "+10 Min"} <= texts, f"notice controls {texts}"
        assert any(t.startswith("Der PC wird in ") and t.endswith(" ausgeschaltet.")
                   for t in texts), f"notice text in {texts}"
        assert wine.foreground_class() == "TForm1", \
            f"the notice took the focus from {wine.foreground_class()!r}"
        left, top, right, bottom = window.rect
        assert (right, bottom) == (SCREEN[2] - 12, SCREEN[3] - 12), \
            f"notice at {window.rect}, not at the bottom right"
        wine.click(next(c for c in children if c.text == "Abbrechen"))
        assert wait_until(lambda: not wine.notice(), 10), "the notice stayed open"
        expect_idle(wine, ("0", "5"))
        time.sleep(2)
        assert wine.window() is not None, "Abbrechen did not leave the program running"
        close_with_x(wine)

    def malformed_settings_file(self):
        wine = self.wine
        broken = settings_xml(left=437, top=311).replace("/>", ">")   # General never closed
        with open(wine.settings_path, "w") as f:
            f.write(broken)
        before = file_snapshot(wine.settings_path)
        wine.start()
        box = wine.wait_message_box(30)
        assert box is not None, "no error report for the broken file"
        caption, text, buttons = box
        assert caption == TITLE and text and len(buttons) == 1, f"error report {box}"
        wine.press_dialog_button(IDOK)
        assert wait_until(lambda: wine.message_box() is None and wine.window().visible, 10), \
            "the window did not show after the error report"
        left, top, right, bottom = wine.window().rect
        assert SCREEN[0] <= left and SCREEN[1] <= top and right <= SCREEN[2] \
            and bottom <= SCREEN[3], f"window at {(left, top, right, bottom)}, off the screen"
        wine.click(button(wine, "X"))
        # Saving into the broken file fails too; that may be reported before the window goes.
        end = time.monotonic() + 30
        while wine.process.poll() is None and time.monotonic() < end:
            box = wine.message_box()
            if box:
                assert box[0] == TITLE, f"unexpected message box {box}"
                wine.press_dialog_button(IDOK)
            time.sleep(0.3)
        assert wine.process.poll() is not None, "the window did not close"
        assert file_snapshot(wine.settings_path) == before, "the broken file was changed"

    def yes_powers_off(self):
        wine = self.wine
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(left=437, top=311, mit_abfrage=1, shut_down=1, hibernate=0))
        wine.start()
        wine.click(button(wine, "Start"))
        box = wine.wait_message_box(30)
        assert box is not None and box[1] == QUESTIONS["Ausschalten"], f"question {box}"
        wine.press_dialog_button(IDYES)
        assert wine.wait_exit(30), "the program still ran 30 s after Yes"
        assert wait_until(lambda: wine.window() is None, 10), "the window outlived the session"


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        journey = Journey(wine)
        suite.check("first start without a settings file", journey.first_start)
        suite.check("typed delay, spun across 59 to 60 minutes", journey.enter_and_spin_a_delay)
        suite.check("options chosen, window dragged", journey.choose_options_and_move)
        suite.check("X saves exactly the seven values", journey.close_saves_seven_values)
        suite.check("the next start restores all of them", journey.second_start_restores)
        suite.check("closing without a change leaves the file alone",
                    journey.unchanged_close_keeps_the_file)
        suite.check("1-minute countdown texts, then Stop", journey.countdown_and_stop)
        for option in QUESTIONS:
            suite.check(f"question at expiry with {option}, answered No",
                        lambda: journey.question_at_expiry(option))
        suite.check("a new countdown after No ticks", journey.new_countdown_after_no)
        suite.check("the notice before an unasked power-off, Abbrechen clicked",
                    journey.notice_before_an_unasked_power_off)
        suite.check("a broken settings file is reported and left alone",
                    journey.malformed_settings_file)
        suite.check("Yes to the question powers off", journey.yes_powers_off)
    suite.finish()


main()

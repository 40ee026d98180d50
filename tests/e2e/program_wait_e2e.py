"""The window menu and waiting for a program, on the real program under Wine with real input:
a right-click on the title bar and Alt+Space open the window menu, "Verschieben" moves the
window with the arrow keys (snapped to the work area as after a drag), and a copy started with
/after hands the wait over, so that the countdown starts when that program ends."""
import os
import shutil
import subprocess
import sys
import time

from timer_e2e import Suite, WineSession, loader_for, wait_until, xdotool

timer_exe, probe_exe, waitee_exe = sys.argv[1], sys.argv[2], sys.argv[3]


def open_menu(wine):
    """The open window menu (the popup menu's window), or None."""
    found = [c for c in wine.probe("menu") if c.kind == "menu"]
    return found[0] if found else None


def focus(wine):
    """A click on the status line gives the window the keyboard, as a user's click would."""
    panels = [c for c in wine.controls() if c.cls == "TPanel"]
    wine.click(max(panels, key=lambda c: c.rect[1]))


class WindowMenu:
    def __init__(self, wine):
        self.wine = wine

    def right_click_opens_it_at_the_pointer(self):
        wine = self.wine
        wine.move_window_to(300, 200)
        bar = wine.title_bar()
        x, y = bar.rect[0] + 100, bar.center[1]
        xdotool("mousemove", str(x), str(y))
        time.sleep(0.2)
        xdotool("click", "3")
        assert wait_until(lambda: open_menu(wine) is not None, 5), "no menu after a right-click"
        menu = open_menu(wine)
        assert abs(menu.rect[0] - x) <= 2 and abs(menu.rect[1] - y) <= 2, \
            f"menu at {menu.rect[:2]}, pointer at {(x, y)}"
        xdotool("key", "Escape")
        assert wait_until(lambda: open_menu(wine) is None, 5), "Esc did not close the menu"

    def alt_space_opens_it_below_the_title_bar(self):
        wine = self.wine
        focus(wine)
        xdotool("key", "alt+space")
        assert wait_until(lambda: open_menu(wine) is not None, 5), "no menu after Alt+Space"
        menu, bar = open_menu(wine), wine.title_bar()
        assert (menu.rect[0], menu.rect[1]) == (bar.rect[0], bar.rect[3]), \
            f"menu at {menu.rect[:2]}, title bar {bar.rect}"
        xdotool("key", "Escape")
        assert wait_until(lambda: open_menu(wine) is None, 5), "Esc did not close the menu"

    def shift_f10_opens_it_from_a_field(self):
        """From the keyboard the window menu opens from any control, also from a delay field,
        whose own menu (Undo, Cut, Copy, …) would open at its caret."""
        wine = self.wine
        wine.move_window_to(300, 200)
        hours = wine.spin_edits()[0][0]
        wine.click(hours)
        # The click must have reached the field before the key does (a busy machine is slow).
        assert wait_until(lambda: [c.rect for c in wine.probe("focus")] == [hours.rect], 5), \
            "the click did not give the hours field the focus"
        xdotool("key", "shift+F10")
        assert wait_until(lambda: open_menu(wine) is not None, 5), "no menu after Shift+F10"
        menu, bar = open_menu(wine), wine.title_bar()
        assert (menu.rect[0], menu.rect[1]) == (bar.rect[0], bar.rect[3]), \
            f"menu at {menu.rect[:2]}, title bar {bar.rect}"
        xdotool("key", "Escape")
        assert wait_until(lambda: open_menu(wine) is None, 5), "Esc did not close the menu"

    def an_entrys_key_chooses_it(self):
        """Alt+Space, then I: "Info…" by its key, whose box says what the program is."""
        wine = self.wine
        focus(wine)
        xdotool("key", "alt+space")
        assert wait_until(lambda: open_menu(wine) is not None, 5), "no menu after Alt+Space"
        xdotool("key", "i")
        box = wine.wait_message_box(10)
        assert box is not None and "Abschalt-Timer" in box[1], f"no Info box: {box}"
        wine.press_dialog_button(1)  # IDOK
        assert wait_until(lambda: wine.message_box() is None, 10), "the Info box stayed open"

    def move(self, start, keys):
        """Alt+Space, "Verschieben" (the second entry), the keys, Enter: where the window ends."""
        wine = self.wine
        wine.move_window_to(300, 200)
        focus(wine)  # where the status line can be clicked; moving from outside keeps the focus
        wine.move_window_to(*start)
        # Without a window manager the keys go to the window under the pointer.
        left, top, right, bottom = wine.window().rect
        xdotool("mousemove", str(max(left, 0) + 20), str((top + bottom) // 2))
        time.sleep(0.2)
        xdotool("key", "alt+space")
        assert wait_until(lambda: open_menu(wine) is not None, 5), "no menu after Alt+Space"
        for key in ["Down", "Down", "Return"] + keys + ["Return"]:
            xdotool("key", key)
            time.sleep(0.15)
        time.sleep(0.5)
        return wine.window().rect[:2]

    def verschieben_moves_with_the_arrow_keys(self):
        left, top = self.move((300, 200), ["Right"] * 5 + ["Down"] * 3)
        assert left > 300 and top > 200, f"the window did not move right and down: {(left, top)}"

    def verschieben_snaps_to_the_work_area(self):
        # Three steps of 8 pixels left from 40 end 16 pixels from the left edge: closer than
        # 24, so the window snaps to it, as after a drag.
        left, top = self.move((40, 300), ["Left"] * 3)
        assert (left, top) == (0, 300), f"window at {(left, top)}"


class HandedOverWait:
    def __init__(self, wine):
        self.wine = wine
        self.waitee = None

    def after_waits_until_the_program_ends(self):
        wine = self.wine
        program = os.path.join(wine.app_dir, "waitee.exe")
        shutil.copy(waitee_exe, program)
        self.waitee = subprocess.Popen([loader_for(program), program, "Konvertierung"],
                                       env=wine.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        time.sleep(3)
        assert wine.run_copy("/after", "waitee.exe", "/start", "0:01", "/hibernate") == 0, \
            "exit code of /after handed over"
        assert wait_until(lambda: wine.status() == "Wartet, bis waitee.exe endet \u2026", 10), \
            f"not waiting: status {wine.status()!r}"
        time.sleep(2)
        assert wine.status().startswith("Wartet"), "the wait ended while the program runs"
        self.waitee.kill()
        self.waitee.wait(timeout=30)
        assert wait_until(lambda: wine.status() in ("01:00 ", "59", "58", "57"), 15), \
            f"no countdown after the program ended: status {wine.status()!r}"
        assert wine.run_copy("/stop") == 0
        assert wait_until(lambda: wine.status() == "Status..", 10), "the countdown went on"

    def close(self):
        if self.waitee and self.waitee.poll() is None:
            self.waitee.kill()


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        wine.start()
        menu = WindowMenu(wine)
        suite.check("a right-click on the title bar opens the window menu at the pointer",
                    menu.right_click_opens_it_at_the_pointer)
        suite.check("Alt+Space opens the window menu below the title bar",
                    menu.alt_space_opens_it_below_the_title_bar)
        suite.check("Shift+F10 in a delay field opens the window menu below the title bar",
                    menu.shift_f10_opens_it_from_a_field)
        suite.check("an entry's key in the window menu chooses it", menu.an_entrys_key_chooses_it)
        suite.check("\"Verschieben\" moves the window with the arrow keys and Enter",
                    menu.verschieben_moves_with_the_arrow_keys)
        suite.check("\"Verschieben\" snaps the window to the work area's edge",
                    menu.verschieben_snaps_to_the_work_area)
        wait = HandedOverWait(wine)
        try:
            suite.check("a copy's /after waitee.exe /start 0:01: the countdown starts when it ends",
                        wait.after_waits_until_the_program_ends)
        finally:
            wait.close()
    suite.finish()


main()

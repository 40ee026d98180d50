"""Moving the frameless window with the real mouse: press, move and release on the title bar
and on the other controls that drag it, under Wine on the test run's Xvfb display (no window
manager: the work area is the whole 1280 x 800 screen)."""
import sys
import time

from timer_e2e import Suite, WineSession, settings_xml, xdotool

timer_exe, probe_exe = sys.argv[1], sys.argv[2]
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800
WIDTH, HEIGHT = 321, 225
START = (400, 250)   # well away from every edge: no snapping at the start


def title_text(wine):
    return wine.control(text="Veskaro 2024", cls="TPanel")


def minutes_edit(wine):
    return wine.spin_edits()[1][0]


def mit_abfrage(wine):
    return wine.control(text="Mit Abfrage", cls="Button")


def minimize_button(wine):
    return wine.control(text="_", cls="Button")


# Where to press, how far to move, and where the window's top-left corner must end up
# (None: where it was). Every end point but the snapping one is more than 24 px from the edges.
DRAGS = [
    ("the title bar follows the mouse", title_text, (230, 170), None),
    ("the minutes edit drags the window", minutes_edit, (-180, -120), None),
    ("the check box drags the window and stays unticked", mit_abfrage, (150, 60), None),
    # Ending 12 px below the top edge: the move snaps onto it.
    ("a drag ending near the top edge snaps onto it", title_text, (0, -(250 - 12)), "top"),
    ("a title-bar button does not drag", minimize_button, (-200, 150), "unmoved"),
]


def run_drag(wine, grab, delta, expect):
    wine.move_window_to(*START)
    before = wine.window()
    handle = grab(wine)
    x, y = handle.center
    held, after = wine.drag((x, y), (x + 1 + delta[0], y + delta[1]))
    left, top = before.rect[:2]
    if expect == "unmoved":
        want = (left, top)
    elif expect == "top":
        want = (left + delta[0], 0)
    else:
        want = (left + delta[0], top + delta[1])
    got = after.rect[:2]
    assert got == want, f"window at {got} after the drag, expected {want}"
    assert (after.rect[2] - after.rect[0], after.rect[3] - after.rect[1]) == (WIDTH, HEIGHT), \
        f"the window changed its size: {after.rect}"
    if expect is None:
        # Following the mouse means moving while the button is still held, not at the release.
        assert held.rect[:2] == want, f"window at {held.rect[:2]} while dragging, expected {want}"
    assert not after.iconic, "the window was minimised"
    if grab is mit_abfrage:
        assert mit_abfrage(wine).checked == 0, "dragging from the check box ticked it"


def move_without_button(wine):
    wine.move_window_to(*START)
    before = wine.window()
    x, y = title_text(wine).center
    for dx, dy in [(0, 0), (120, 80), (-150, 40), (60, -60)]:
        xdotool("mousemove", str(x + dx), str(y + dy))
        time.sleep(0.2)
    time.sleep(0.5)
    assert wine.window().rect == before.rect, \
        f"window moved from {before.rect} to {wine.window().rect}"


def drag_mostly_off_the_left_edge(wine):
    wine.move_window_to(*START)
    before = wine.window()
    bar = wine.title_bar()
    # Press in the title bar's top margin above "X", its right end, and take the pointer to
    # the screen's left edge: only a few pixels would be left showing.
    x, y = bar.rect[2] - 6, bar.rect[1] + 1
    held, after = wine.drag((x, y), (0, y + 100))
    assert held.rect[2] < 64, f"the drag did not take the window far enough left: {held.rect}"
    assert after.rect[:2] == (64 - WIDTH, before.rect[1] + 100), \
        f"window at {after.rect[:2]} after the drag, expected {(64 - WIDTH, before.rect[1] + 100)}"


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(left=START[0], top=START[1]))
        wine.start()
        for name, grab, delta, expect in DRAGS:
            suite.check(name, lambda: run_drag(wine, grab, delta, expect))
        suite.check("a mouse move without the button leaves the window",
                    lambda: move_without_button(wine))
        suite.check("a drag mostly off the left edge leaves 64 pixels showing",
                    lambda: drag_mostly_off_the_left_edge(wine))
    suite.finish()


main()

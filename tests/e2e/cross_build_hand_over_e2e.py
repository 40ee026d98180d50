"""A copy of one build hands its switches to a running copy of the other build: the 64-bit
program to the running 32-bit one and the other way round. The two are separate programs in
folders of their own (as in the package), running in one Wine session; what the running
window shows afterwards is read from outside."""
import os
import sys

from timer_e2e import (SKIP_EXIT_CODE, PE32_MACHINE, Suite, WineSession, pe_machine,
                       skip_unless_runnable, wait_until)

timer_exe, probe_exe, other_exe = sys.argv[1], sys.argv[2], sys.argv[3]


def bits(exe):
    return "32-bit" if pe_machine(exe) == PE32_MACHINE else "64-bit"


def hands_over(wine, running, second):
    """Starts `running`, then hands /start 0:10 and /stop to it from `second`, and starts
    `second` once more without switches."""
    if wine.process and wine.process.poll() is None:  # left open by a failed check before
        wine.process.kill()
        wait_until(lambda: wine.window() is None, 10)
    wine.start(exe=running)
    assert wine.run_copy("/start", "0:10", "/hibernate", exe=second) == 0, \
        f"the {bits(second)} copy's /start was not handed over (it did not end with 0)"
    assert wait_until(lambda: (wine.status() or "").startswith("09:5") or
                      wine.status() == "10:00 ", 10), \
        f"the {bits(running)} window does not count down: status {wine.status()!r}"
    assert wine.delay() == ("0", "10"), f"delay fields {wine.delay()}"
    assert wine.control(text="Hibernate", cls="Button").checked == 1, \
        "Hibernate is not selected"
    assert wine.run_copy("/stop", exe=second) == 0, \
        f"the {bits(second)} copy's /stop was not handed over"
    assert wait_until(lambda: wine.status() == "Status..", 10), \
        f"the {bits(running)} window still counts: {wine.status()!r}"
    # Without switches the second copy gives way to the running one and opens no window.
    assert wine.run_copy(exe=second) == 0, f"the {bits(second)} plain start did not end with 0"
    assert wine.window_count() == 1, f"{wine.window_count()} main windows"
    wine.click(wine.control(text="X", cls="Button"))
    assert wine.wait_exit(30), f"the {bits(running)} program did not close"


def main():
    if not os.path.exists(other_exe):
        print(f"SKIPPED: the other build's program {other_exe} is missing (build both Windows "
              "presets first; TIMER_OTHER_BUILD_EXE names it)", flush=True)
        raise SystemExit(SKIP_EXIT_CODE)
    if bits(timer_exe) == bits(other_exe):
        raise SystemExit(f"{timer_exe} and {other_exe} are both {bits(timer_exe)} programs: "
                         "TIMER_OTHER_BUILD_EXE must name the other build's")
    skip_unless_runnable(other_exe)
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        other = wine.install_program(other_exe, "andere")
        this = wine.exe
        suite.check(f"a {bits(other)} copy hands /start and /stop to a running {bits(this)} one, "
                    "and gives way to it without switches",
                    lambda: hands_over(wine, this, other))
        suite.check(f"a {bits(this)} copy hands /start and /stop to a running {bits(other)} one, "
                    "and gives way to it without switches",
                    lambda: hands_over(wine, other, this))
    suite.finish()


main()

"""The real program, 0 hours 0 minutes, "Ausschalten" without question, Start: the power-off
request ends the program's Wine session within a few seconds."""
import sys

from timer_e2e import Suite, WineSession, settings_xml, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]


def power_off_ends_the_session():
    with WineSession(timer_exe, probe_exe) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(mit_abfrage=0, shut_down=1, hibernate=0, stunde=0, minute=0))
        wine.start()
        start = wine.control(text="Start", cls="Button")
        assert start.enabled, "Start is not enabled"
        wine.click(start)
        # Expiry comes on the second tick, about two seconds after Start.
        assert wine.wait_exit(30), "the program was still running 30 s after Start"
        assert wait_until(lambda: wine.window() is None, 10), "the window outlived the session"


suite = Suite()
suite.check("power off at expiry ends the Wine session", power_off_ends_the_session)
suite.finish()

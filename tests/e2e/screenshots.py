"""Takes the pictures of the window for the README: the real program under Wine at 96 and at
144 dpi, cropped to the window. Not a test; run it on an X display, for example

    scripts/wine-session.sh python3 tests/e2e/screenshots.py \\
        build/e2e-mingw64/app/win/ShutdownTimer.exe \\
        build/e2e-mingw64/tests/e2e/window_probe.exe docs

Needs ImageMagick (import, convert)."""
import os
import subprocess
import sys
import tempfile

from timer_e2e import WineSession, settings_xml, xdotool

# A delay entered and the question ticked, so that the picture shows the window in use.
SETTINGS = settings_xml(left=100, top=100, mit_abfrage=1, shut_down=1, hibernate=0, stunde=1,
                        minute=30)


def take(timer_exe, probe_exe, dpi, path):
    with WineSession(timer_exe, probe_exe, dpi=dpi) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(SETTINGS)
        wine.start()
        xdotool("mousemove", "1270", "790")   # keep the pointer out of the picture
        left, top, right, bottom = wine.window().rect
        with tempfile.TemporaryDirectory() as folder:
            screen = os.path.join(folder, "screen.png")
            subprocess.run(["import", "-window", "root", screen], check=True)
            subprocess.run(["convert", screen, "-crop",
                            f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                            "-strip", path], check=True)
        print(f"{path}: {right - left} x {bottom - top} at {dpi} dpi")


def main():
    timer_exe, probe_exe, out_dir = sys.argv[1:4]
    for dpi in (96, 144):
        take(timer_exe, probe_exe, dpi, os.path.join(out_dir, f"window-{dpi}dpi.png"))


main()

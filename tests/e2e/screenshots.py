"""Takes the pictures for the README: the real program's window under Wine at 96 and at 144
dpi, the notice before a power-off at 96 dpi (after a real five-minute countdown), and both in a
dark contrast scheme, each cropped to its window. Not a test; run it on an X display, for
example

    scripts/wine-session.sh python3 tests/e2e/screenshots.py \\
        build/e2e-mingw64/app/win/ShutdownTimer.exe \\
        build/e2e-mingw64/tests/e2e/window_probe.exe docs

Needs ImageMagick (import, convert)."""
import os
import subprocess
import sys
import tempfile
import time

from timer_e2e import WINE, WineSession, settings_xml, wait_until, xdotool

# A delay entered and the question ticked, so that the picture shows the window in use.
SETTINGS = settings_xml(left=100, top=100, mit_abfrage=1, shut_down=1, hibernate=0, stunde=1,
                        minute=30)


# A dark contrast scheme, as Windows' dark contrast themes look: white text on black, green grey
# text, cyan highlight. Set before the program starts, under the registry key where Windows keeps
# the colours; with visual styles off, as controls are drawn in a contrast theme.
DARK_COLOURS = {
    "ButtonFace": "0 0 0", "ButtonText": "255 255 255", "Window": "0 0 0",
    "WindowText": "255 255 255", "GrayText": "63 242 63", "Hilight": "26 235 255",
    "HilightText": "0 0 0", "ButtonHilight": "255 255 255", "ButtonLight": "192 192 192",
    "ButtonShadow": "128 128 128", "ButtonDkShadow": "255 255 255", "WindowFrame": "255 255 255",
    "ActiveTitle": "0 0 0", "TitleText": "255 255 255", "ActiveBorder": "255 255 255",
    "InactiveTitle": "0 0 0", "InactiveTitleText": "63 242 63", "Background": "0 0 0",
}


def reg_add(wine, key, name, kind, value):
    subprocess.run([WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"],
                   env=wine.env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def restart_wine(wine):
    """Wine's server reads the colours once, as it starts: it starts again, and the session
    with it, before the program."""
    for command in (["wineserver", "-k"], ["wineserver", "-w"], [WINE, "wineboot"]):
        subprocess.run(command, env=wine.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)


def use_dark_scheme(wine):
    for name, value in DARK_COLOURS.items():
        reg_add(wine, r"HKCU\Control Panel\Colors", name, "REG_SZ", value)
    reg_add(wine, r"HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager",
            "ThemeActive", "REG_SZ", "0")


def draw_captions(wine):
    """Without a window manager on the display, Wine leaves the caption of a window that a
    window manager would decorate unpainted; told so, it draws the caption itself, as Windows
    does."""
    reg_add(wine, r"HKCU\Software\Wine\X11 Driver", "Decorated", "REG_SZ", "N")


def crop_screen(rect, path):
    left, top, right, bottom = rect
    with tempfile.TemporaryDirectory() as folder:
        screen = os.path.join(folder, "screen.png")
        subprocess.run(["import", "-window", "root", screen], check=True)
        subprocess.run(["convert", screen, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                        "+repage", "-strip", path], check=True)
    print(f"{path}: {right - left} x {bottom - top}")


def take(timer_exe, probe_exe, dpi, path):
    with WineSession(timer_exe, probe_exe, dpi=dpi) as wine:
        with open(wine.settings_path, "w") as f:
            f.write(SETTINGS)
        wine.start()
        xdotool("mousemove", "1270", "790")   # keep the pointer out of the picture
        crop_screen(wine.window().rect, path)


def take_notice(timer_exe, probe_exe, path, window_path=None, dark=False):
    """Five minutes without a question: the notice appears when one minute is left. With
    window_path, the window is taken too, before the countdown starts."""
    with WineSession(timer_exe, probe_exe) as wine:
        draw_captions(wine)
        if dark:
            use_dark_scheme(wine)
        restart_wine(wine)
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(left=100, top=100, mit_abfrage=0, shut_down=1, hibernate=0,
                                 stunde=0, minute=5))
        wine.start()
        if window_path:
            xdotool("mousemove", "1270", "790")
            crop_screen(wine.window().rect, window_path)
        wine.click(wine.control(text="Start", cls="Button"))
        xdotool("mousemove", "10", "10")
        if not wait_until(lambda: wine.notice(), 300, interval=1):
            raise SystemExit("no notice within five minutes")
        time.sleep(3)  # a few seconds into the last minute
        crop_screen(wine.notice()[0].rect, path)
        wine.click(wine.control(text="Stop", cls="Button"))


def main():
    timer_exe, probe_exe, out_dir = sys.argv[1:4]
    for dpi in (96, 144):
        take(timer_exe, probe_exe, dpi, os.path.join(out_dir, f"window-{dpi}dpi.png"))
    take_notice(timer_exe, probe_exe, os.path.join(out_dir, "notice-96dpi.png"))
    take_notice(timer_exe, probe_exe, os.path.join(out_dir, "notice-dark.png"),
                window_path=os.path.join(out_dir, "window-dark.png"), dark=True)


main()

"""Settings when the program's folder takes no new files (a read-only medium, a folder such as
Program Files): they go to the user's folder and come back from there, without a word; a file
that exists beside the program is still written there."""
import os
import subprocess
import sys

from timer_e2e import Suite, WineSession, file_snapshot, settings_values, settings_xml

timer_exe, probe_exe = sys.argv[1], sys.argv[2]


class LockedFolder:
    """Makes a folder take no new files: the immutable flag (which holds even for root), or
    without the right to set it the permissions 0555. Unlocked on leaving."""

    def __init__(self, folder):
        self.folder = folder
        self.immutable = subprocess.run(["chattr", "+i", folder], stderr=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL).returncode == 0
        if not self.immutable:
            os.chmod(folder, 0o555)
        probe = os.path.join(folder, "probe")
        try:
            with open(probe, "w"):
                pass
            os.remove(probe)
            self.active = False
        except OSError:
            self.active = True

    def __enter__(self):
        if not self.active:
            self.__exit__()
            raise AssertionError("the program's folder could not be made to refuse new files")
        return self

    def __exit__(self, *exc):
        if self.immutable:
            subprocess.run(["chattr", "-i", self.folder], check=True)
        os.chmod(self.folder, 0o755)


def minutes_field(wine):
    return wine.spin_edits()[1][0]


def general(path):
    return dict(settings_values(path)[1][0][1])


class ReadOnlyFolder:
    def __init__(self, wine):
        self.wine = wine

    def new_settings_go_to_the_users_folder(self):
        wine = self.wine
        with LockedFolder(wine.app_dir):
            wine.start()
            wine.type_into(minutes_field(wine), "7")
            wine.click(wine.control(text="X", cls="Button"))
            assert wine.message_box() is None, f"a message: {wine.message_box()}"
            assert wine.wait_exit(30), "the program did not close"
        assert not os.path.exists(wine.settings_path), "a file appeared beside the program"
        assert general(wine.user_settings_path)["SpinEdit_Minute"] == "7", \
            "the user's folder does not hold the settings"

    def and_come_back_from_there(self):
        wine = self.wine
        with LockedFolder(wine.app_dir):
            wine.start()
            assert wine.delay() == ("0", "7"), f"delay fields {wine.delay()}"
            wine.click(wine.control(text="X", cls="Button"))
            assert wine.wait_exit(30), "the program did not close"

    def a_file_beside_the_program_is_written_in_place(self):
        wine = self.wine
        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(minute=3))
        in_user_folder = file_snapshot(wine.user_settings_path)
        with LockedFolder(wine.app_dir):
            wine.start()
            assert wine.delay() == ("0", "3"), f"read from elsewhere: {wine.delay()}"
            wine.type_into(minutes_field(wine), "9")
            wine.click(wine.control(text="X", cls="Button"))
            assert wine.wait_exit(30), "the program did not close"
        assert general(wine.settings_path)["SpinEdit_Minute"] == "9", "not saved beside the program"
        assert file_snapshot(wine.user_settings_path) == in_user_folder, \
            "the user's folder was written although the file beside the program was read"


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        steps = ReadOnlyFolder(wine)
        suite.check("a folder that takes no new files: settings saved in the user's folder",
                    steps.new_settings_go_to_the_users_folder)
        suite.check("and read from there at the next start", steps.and_come_back_from_there)
        suite.check("an existing file beside the program is still written there",
                    steps.a_file_beside_the_program_is_written_in_place)
    suite.finish()


main()

"""A plan in the Task Scheduler through the real program's command line under Wine: /plan
registers the user's task and opens no window (its program at normal priority),
a second /plan replaces it, /plan off removes it (also when there is none), and command lines
that cannot be meant end with exit code 2. A plan's start that comes late counts down one minute
with the notice, and one that comes too late starts nothing and says so. (Wine starts every
program at normal priority, whatever its creator asks: that the program returns to normal
priority is held by the Windows test of its priorities.) (A
refusing Task Scheduler, exit code 3, cannot be brought about at will under Wine: its service
starts on demand; the native tests of the plan command hold it.) Wine's Task Scheduler keeps a task's settings
but drops its triggers and its command: what only Windows shows (the weekly trigger five minutes
before the time, the program's path and words, and that every evening's start runs) is held by
the native tests of the task's XML."""
import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

from timer_e2e import TITLE, Suite, WineSession, wait_until

timer_exe, probe_exe = sys.argv[1], sys.argv[2]
TASK_NAMESPACE = "{http://schemas.microsoft.com/windows/2004/02/mit/task}"
TASK_NAME_START = "Abschalt-Timer Zeitplan ("


def plan_off_works(wine):
    """Whether "/plan off" ends with 0 now. Wine's Task Scheduler library starts its service
    itself when asked, but not while the prefix's service manager is still busy after the prefix
    was made: the copy then shows its refusal, and is ended here (by its process)."""
    process = wine.launch("/plan", "off")
    try:
        return process.wait(timeout=15) == 0
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=30)
        return False


class Plan:
    def __init__(self, wine):
        self.wine = wine
        self.tasks = os.path.join(wine.env["WINEPREFIX"], "drive_c", "windows", "system32",
                                  "tasks")

    def task_files(self):
        if not os.path.isdir(self.tasks):
            return []
        return [name for name in os.listdir(self.tasks) if name.startswith(TASK_NAME_START)]

    def task_settings(self):
        files = self.task_files()
        assert len(files) == 1, f"task files {files}"
        with open(os.path.join(self.tasks, files[0]), "rb") as f:
            content = f.read().decode("utf-8-sig", "replace")
        # Wine writes a comment before the root element.
        root = ET.fromstring(content[content.index("<Task"):])
        settings = root.find(f"{TASK_NAMESPACE}Settings")
        assert settings is not None, content
        values = {child.tag.replace(TASK_NAMESPACE, ""): (child.text or "") for child in settings}
        description = root.find(f"{TASK_NAMESPACE}RegistrationInfo/{TASK_NAMESPACE}Description")
        return values, description.text if description is not None else None

    def the_scheduler_is_ready(self):
        # Windows runs the Task Scheduler always.
        assert wait_until(lambda: plan_off_works(self.wine), 120, interval=2), \
            "the Task Scheduler did not start"

    def registers_the_users_task_without_a_window(self):
        code = self.wine.run_copy("/plan", "23:00", "/days", "Mo-Fr", "/poweroff", "/noask",
                                  "/wake")
        assert code == 0, f"exit code {code}"
        assert self.wine.window() is None, "a window opened"
        settings, description = self.task_settings()
        # The program runs at normal priority (the scheduler's default, 7, is for background
        # work). Wine's scheduler takes no MultipleInstancesPolicy from a task's XML (it keeps
        # IgnoreNew whatever the XML says, though it keeps a policy set through the task's
        # settings object): that every evening's start runs is held by the native tests of the
        # task's XML.
        expected = {"WakeToRun": "true", "DisallowStartIfOnBatteries": "false",
                    "StopIfGoingOnBatteries": "false", "StartWhenAvailable": "false",
                    "ExecutionTimeLimit": "PT0S", "Enabled": "true", "Priority": "4"}
        for name, value in expected.items():
            assert settings.get(name) == value, f"{name}: {settings.get(name)!r} in {settings}"
        assert description == "Abschalt-Timer: Mo–Fr 23:00", description

    def a_second_plan_replaces_the_first(self):
        assert self.wine.run_copy("/plan", "22:15", "/days", "Sa,So", "/hibernate") == 0
        settings, description = self.task_settings()
        assert settings.get("WakeToRun") == "false", settings
        assert settings.get("Priority") == "4", settings
        assert description == "Abschalt-Timer: Sa, So 22:15", description

    def off_removes_it_also_when_there_is_none(self):
        assert self.wine.run_copy("/plan", "off") == 0
        assert self.task_files() == [], self.task_files()
        assert self.wine.run_copy("/plan", "off") == 0, "/plan off without a plan"

    def command_lines_that_cannot_be_meant(self):
        cases = [
            (["/plan", "24:00"], "\u201e24:00\u201c"),
            (["/plan", "23:00", "/days", "Mo-Xy"], "\u201eMo-Xy\u201c"),
            (["/days", "Mo-Fr"], "nur zusammen mit \u201e/plan HH:MM\u201c"),
            (["/wake", "/poweroff"], "nur zusammen mit \u201e/plan HH:MM\u201c"),
            (["/plan", "23:00", "/start", "0:05"], "schließen einander aus"),
            (["/plan", "23:00", "/stop"], "schließen einander aus"),
            (["/late", "60"], "nur zusammen mit \u201e/at\u201c"),
            (["/plan", "23:00", "/late", "60"], "nur zusammen mit \u201e/at\u201c"),
            (["/at", "23:00", "/late", "721"], "\u201e721\u201c ist kein gültiger Wert"),
        ]
        for switches, phrase in cases:
            (caption, text, _), code = self.wine.answer_box_and_exit_code(self.wine.launch(*switches))
            assert caption == TITLE, f"{switches}: caption {caption!r}"
            assert phrase in text and "/plan HH:MM" in text, f"{switches}: {text!r}"
            assert code == 2, f"{switches}: exit code {code}"
        assert self.task_files() == [], self.task_files()

    def a_start_too_late_starts_nothing(self):
        wine = self.wine
        planned = clock_text(time.time() - 2 * 3600)
        wine.start("/at", planned, "/late", "60", "/hibernate", "/noask")
        missed = f"Zeitplan {planned} verpasst ("
        assert wait_until(lambda: (wine.status() or "").startswith(missed), 10), \
            f"status {wine.status()!r}"
        assert wine.delay() == ("0", "0"), f"delay fields {wine.delay()}"
        hibernate = wine.control(text="Hibernate", cls="Button")
        assert hibernate.checked == 0, "the plan's options were taken although nothing started"

    def a_start_late_counts_one_minute_with_the_notice(self):
        wine = self.wine
        # Handed to the running copy, as the plan's next start is.
        planned = clock_text(time.time() - 3 * 60)
        assert wine.run_copy("/at", planned, "/late", "60", "/hibernate", "/noask") == 0
        assert wait_until(lambda: wine.status() in ("01:00 ", "59", "58", "57", "56"), 10), \
            f"no countdown of one minute: status {wine.status()!r}"
        assert wine.delay() == ("0", "1"), f"delay fields {wine.delay()}"
        assert wait_until(lambda: wine.notice() != [], 10), "no notice before the hibernation"
        assert wine.run_copy("/stop") == 0
        assert wait_until(lambda: wine.status() == "Status..", 10), "the countdown went on"
        assert wait_until(lambda: wine.notice() == [], 10), "the notice stayed"
        wine.click(wine.control(text="X", cls="Button"))
        assert wine.wait_exit(30), "the program did not close"


def clock_text(seconds):
    """The local clock's HH:MM at that instant (Wine's local time is the host's)."""
    return time.strftime("%H:%M", time.localtime(seconds))


def main():
    suite = Suite()
    with WineSession(timer_exe, probe_exe) as wine:
        plan = Plan(wine)
        suite.check("the Task Scheduler is ready", plan.the_scheduler_is_ready)
        suite.check("/plan 23:00 /days Mo-Fr /poweroff /noask /wake registers the task",
                    plan.registers_the_users_task_without_a_window)
        suite.check("a second /plan replaces it", plan.a_second_plan_replaces_the_first)
        suite.check("/plan off removes it, and ends with 0 when there is none",
                    plan.off_removes_it_also_when_there_is_none)
        suite.check("command lines that cannot be meant: message, exit code 2",
                    plan.command_lines_that_cannot_be_meant)
        suite.check("/at two hours ago /late 60 starts nothing and names the time missed",
                    plan.a_start_too_late_starts_nothing)
        suite.check("/at three minutes ago /late 60 counts one minute, with the notice",
                    plan.a_start_late_counts_one_minute_with_the_notice)
    suite.finish()


main()

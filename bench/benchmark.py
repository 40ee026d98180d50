#!/usr/bin/env python3
"""Measures the timer side by side with its floor and its naive counterpart and writes the
medians to docs/benchmarks.md. Prints figures; never passes or fails on time.

Runs inside one private Wine prefix and X display (bench/run.sh starts it through
scripts/wine-session.sh). Every program is copied into a folder of its own and started by
bench_driver.exe from inside the prefix, so the timer, its floors and the naive counter are all
started, found and timed the same way. The plain window (bench_plain_window) is the timer's own
window written in plain Win32: it has the timer's title and buttons and reads the same settings
file, so it is started, counted and stopped exactly as the timer is.
"""
import argparse
import datetime
import glob
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WINE = os.environ.get("WINE_LOADER", "/usr/lib/wine/wine64")
PREFIX = os.environ.get("WINEPREFIX", "")
TIMER_TITLE = "Veskaro 2024"
MINIMAL_TITLE = "LeeresFenster"
NAIVE_TITLE = "NaiverZaehler"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
BLOCKING_CALLS = ("poll", "ppoll", "select", "pselect6", "epoll_wait", "epoll_pwait", "futex",
                  "nanosleep", "clock_nanosleep")


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def median(values):
    return statistics.median(values) if values else float("nan")


def run_text(args, **kwargs):
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=60,
                              **kwargs).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return "?"


# ---- programs and the driver --------------------------------------------------------------

class Program:
    """A copy of an executable in a folder of its own (the timer keeps its settings there)."""

    def __init__(self, root, name, source, title, args=()):
        self.folder = os.path.join(root, name)
        os.makedirs(self.folder, exist_ok=True)
        self.exe = os.path.join(self.folder, os.path.basename(source))
        shutil.copy(source, self.exe)
        self.title = title
        self.args = list(args)
        self.win_pid = None
        self.linux_pid = None

    @property
    def win_path(self):
        return "Z:" + self.exe.replace("/", "\\")

    def write_timer_settings(self, minutes, mit_abfrage=1, icon=None):
        """icon: None for the default (the icon in the notification area while counting),
        "always" or "never"."""
        hours, minutes = divmod(minutes, 60)
        tray = f'  <TrayIcon Show="{icon}"/>\n' if icon else ""
        with open(os.path.join(self.folder, "setup_shutdown.qel"), "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0"?>\n<Configuration>\n  <General Left="40" Top="40" '
                    f'CheckBox_MitAbfrage="{mit_abfrage}" RadioGroup_ShutDownVariante_ShutDown="1" '
                    'RadioGroup_ShutDownVariante_Hibernate="0" '
                    f'SpinEdit_Stunde="{hours}" SpinEdit_Minute="{minutes}"/>\n{tray}'
                    '</Configuration>\n')


class Driver:
    def __init__(self, exe, work):
        self.exe = exe
        self.work = work
        self.count = 0

    def _output_file(self):
        # The started program inherits the driver's standard handles: a file, never a pipe, or
        # reading the output would wait for the program to end.
        self.count += 1
        return os.path.join(self.work, f"driver-{self.count}.txt")

    def run(self, *args, timeout=120):
        out = self._output_file()
        self.last_output_file = out
        with open(out, "w") as f:
            code = subprocess.run([WINE, self.exe, *args], stdout=f, stderr=subprocess.STDOUT,
                                  timeout=timeout).returncode
        with open(out, encoding="utf-8", errors="replace") as f:
            return code, f.read()

    def spawn(self, *args):
        out = self._output_file()
        f = open(out, "w")
        return subprocess.Popen([WINE, self.exe, *args], stdout=f, stderr=subprocess.STDOUT), out

    def start(self, program):
        code, text = self.run("start", program.title, program.win_path, *program.args)
        m = re.search(r"startup_ms=([\d.]+) pid=(\d+) created_tick=(\d+)", text)
        if code != 0 or not m:
            raise RuntimeError(f"could not start {program.exe}: {text.strip()}")
        program.win_pid = int(m.group(2))
        program.created_tick = int(m.group(3))
        # The program's own trace goes on into the driver's output file after the driver ends.
        program.output_file = self.last_output_file
        program.linux_pid = find_linux_pid(program.win_path)
        return float(m.group(1))

    def press(self, program, button):
        code, text = self.run("press", program.title, str(program.win_pid), button)
        if code != 0:
            raise RuntimeError(f"could not press {button}: {text.strip()}")

    def close(self, program):
        self.run("close", program.title, str(program.win_pid))

    def box(self, program):
        """The text of a message box the program shows, or None."""
        code, text = self.run("box", program.title, str(program.win_pid))
        return text.strip() if code == 0 else None


# ---- reading /proc ------------------------------------------------------------------------

def in_my_prefix(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return f"WINEPREFIX={PREFIX}".encode() in f.read().split(b"\0")
    except OSError:
        return False


def cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return ""


def find_linux_pid(win_path, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for entry in os.listdir("/proc"):
            if entry.isdigit() and cmdline(entry).lower().startswith(win_path.lower()) \
                    and in_my_prefix(entry):
                return int(entry)
        time.sleep(0.1)
    raise RuntimeError(f"no Linux process for {win_path}")


def find_wineserver():
    for entry in os.listdir("/proc"):
        if entry.isdigit() and "wineserver" in cmdline(entry) and in_my_prefix(entry):
            return int(entry)
    return None


def find_xvfb():
    # scripts/wine-session.sh starts Xvfb and this script as children of the same shell.
    parent = os.getppid()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/comm") as f:
                comm = f.read().strip()
        except OSError:
            continue
        if comm == "Xvfb" and int(fields[1]) == parent:
            return int(entry)
    return None


def cpu_seconds(pid):
    """Time on the CPU of all threads of a process, in seconds: from the scheduler's own account
    (/proc/<pid>/task/*/schedstat, nanoseconds) where the kernel keeps it, else utime + stime
    (clock ticks of 10 ms, too coarse for a process that runs a millisecond per second)."""
    if pid is None:
        return float("nan")
    total = 0
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                continue  # the thread ended meanwhile
        return total / 1e9
    except OSError:
        pass
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


CPU_SOURCE = ("the scheduler's run time (`/proc/<pid>/task/*/schedstat`, nanoseconds)"
              if os.path.exists("/proc/self/schedstat") else
              "utime + stime (`/proc/<pid>/stat`, clock ticks of 10 ms)")


def status_fields(pid, *names):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in names:
                values[key] = int(rest.split()[0])
    return values


def context_switches(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            fields = status_fields(f"{pid}/task/{tid}", "voluntary_ctxt_switches",
                                   "nonvoluntary_ctxt_switches")
        except OSError:
            continue
        total += sum(fields.values())
    return total


def count_wakeups(pid, seconds, work, name):
    """Counts the times the process's threads come back from a blocking wait, by tracing their
    system calls for a while. Wine's threads wait for messages and timers in a read of 16 bytes
    from their wait pipe (server replies come from another pipe); other blocking calls are
    counted when they blocked for 10 ms or more (shorter ones are flushes of the X connection
    that did not wait, stretched by scheduling or by the tracing itself)."""
    trace = os.path.join(work, f"strace-{name}.txt")
    tids = os.listdir(f"/proc/{pid}/task")
    command = ["strace", "-qq", "-T", "-o", trace, "-e",
               "trace=read," + ",".join(BLOCKING_CALLS)]
    for tid in tids:
        command += ["-p", tid]
    tracer = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    tracer.terminate()
    tracer.wait(timeout=30)
    reads = []  # (fd, size asked for)
    other_waits = 0
    with open(trace) as f:
        for line in f:
            m = re.search(r"(\w+)\((.*)\)\s+=\s+(-?\d+).*<([\d.]+)>$", line)
            if not m:
                continue
            call, args, duration = m.group(1), m.group(2), float(m.group(4))
            if call == "read":
                fd = args.split(",", 1)[0]
                size = args.rsplit(",", 1)[-1].strip()
                reads.append((fd, size))
            elif duration >= 0.010:
                other_waits += 1
    # The wait pipe is read 16 bytes at a time and never 64; the server's reply pipe is read
    # 64 bytes at a time plus any variable-length rest (which can also be 16 bytes). Every call
    # into wineserver reads exactly one 64-byte reply, so those reads count the calls.
    reply_fds = {fd for fd, size in reads if size == "64"}
    pipe_waits = sum(1 for fd, size in reads if size == "16" and fd not in reply_fds)
    server_calls = sum(1 for fd, size in reads if size == "64")
    return {"wakeups": pipe_waits / seconds, "other": other_waits / seconds,
            "threads": len(tids), "server_calls": server_calls / seconds}


# ---- load -----------------------------------------------------------------------------------

class Neighbours:
    """CPU-bound processes, one per core, started and ended by their process ids."""

    def __init__(self, count):
        self.count = count
        self.processes = []

    def __enter__(self):
        for _ in range(self.count):
            self.processes.append(subprocess.Popen(
                [sys.executable, "-c", "while True: pass"]))
        return self

    def __exit__(self, *exc):
        for p in self.processes:
            p.kill()
            p.wait()


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


# ---- measurements ---------------------------------------------------------------------------

def stripped_size(exe, arch, work):
    copy = os.path.join(work, f"stripped-{arch}-{os.path.basename(exe)}")
    shutil.copy(exe, copy)
    subprocess.run([f"{arch}-w64-mingw32-strip", copy], check=True)
    return os.path.getsize(copy)


def section_sizes(exe, arch, work):
    """Bytes of each section of the stripped program, by name, as objdump lists them (PE names
    of more than eight characters, such as .eh_frame, are cut to eight)."""
    copy = os.path.join(work, f"stripped-{arch}-{os.path.basename(exe)}")
    if not os.path.exists(copy):
        stripped_size(exe, arch, work)
    sizes = {}
    for line in run_text([f"{arch}-w64-mingw32-objdump", "-h", copy]).splitlines():
        parts = line.split()
        if len(parts) > 2 and parts[0].isdigit():
            sizes[parts[1]] = int(parts[2], 16)
    return sizes


def size_breakdown(build_dir, work):
    """Relinks the i686 timer with a link map and sums the sizes of the input sections by the
    archive (or object) they came from, plus the resource section."""
    link_dir = os.path.join(build_dir, "app", "win")
    with open(os.path.join(link_dir, "CMakeFiles", "ShutdownTimer.dir", "link.txt")) as f:
        command = f.read().strip().splitlines()[-1]
    out = os.path.join(work, "relinked.exe")
    link_map = os.path.join(work, "relinked.map")
    command = command.replace(" -o ShutdownTimer.exe ", f" -o {out} -Wl,-Map,{link_map} ")
    command = re.sub(r"-Wl,--out-implib,\S+", "", command)
    if subprocess.run(command, shell=True, cwd=link_dir).returncode != 0:
        return []
    sizes = {}
    section = None
    with open(link_map) as f:
        for line in f:
            m = re.match(r"^ (\.text|\.rdata|\.data|\.eh_frame|\.xdata|\.pdata)\S*(\s+0x\w+\s+0x(\w+)\s+(\S+))?\s*$", line)
            if m:
                section = m.group(1)
                if m.group(2):
                    add_input(sizes, m.group(4), int(m.group(3), 16))
                    section = None
                continue
            m = re.match(r"^\s+0x\w+\s+0x(\w+)\s+(\S+)\s*$", line)
            if m and section:
                add_input(sizes, m.group(2), int(m.group(1), 16))
            section = None
    headers = run_text(["i686-w64-mingw32-objdump", "-h", out])
    for line in headers.splitlines():
        parts = line.split()
        if len(parts) > 2 and parts[1] == ".rsrc":
            sizes["resources (.rsrc: icons, manifest, version)"] = int(parts[2], 16)
    return sorted(sizes.items(), key=lambda kv: -kv[1])


def add_input(sizes, source, size):
    name = os.path.basename(source)
    m = re.match(r"(lib[^(]+\.a)\(([^)]+)\)", name)
    if m:
        library, member = m.groups()
        if library == "libstdc++.a":
            # The big members of the C++ runtime are worth naming one by one.
            member = re.sub(r"\.o$", "", member)
            key = f"libstdc++.a: {member}" if member in (
                "cp-demangle", "string-inst", "wstring-inst", "cow-string-inst") else \
                "libstdc++.a: everything else"
        elif library.startswith("libtimer_") or library.startswith("libShutdown"):
            key = "the program's own code (" + library + ")"
        else:
            key = library
    elif name.startswith("objects.a(") or name.endswith(".obj"):
        key = "the program's own code (" + name + ")"
    else:
        key = "C runtime start-up objects (crt*.o)"
    sizes[key] = sizes.get(key, 0) + size


def measure_startup(driver, programs, repeats):
    """Start-up (CreateProcess until the window with its title is visible) and memory after
    start, settled for three seconds, alternating the programs so that drift hits both."""
    results = {p: {"startup": [], "rss": [], "anon": []} for p in programs}
    for p in programs:  # one unmeasured start each: the first start in a prefix loads caches
        driver.start(programs[p])
        time.sleep(2)
        driver.close(programs[p])
    for round_ in range(repeats):
        order = list(programs)[round_ % len(programs):] + list(programs)[:round_ % len(programs)]
        for p in order:
            program = programs[p]
            results[p]["startup"].append(driver.start(program))
            time.sleep(3)
            fields = status_fields(program.linux_pid, "VmRSS", "RssAnon")
            results[p]["rss"].append(fields["VmRSS"])
            results[p]["anon"].append(fields.get("RssAnon", 0))
            driver.close(program)
            time.sleep(0.5)
    return results


# ---- the start's phases ----------------------------------------------------------------------

STARTUP_BEGIN = "<!-- start-up phases -->"
STARTUP_END = "<!-- /start-up phases -->"
# The calls whose first use marks a phase of the start, traced by Wine's relay channel (only
# these are relayed; their arguments are not looked at).
RELAY_CALLS = ["kernel32.SetDefaultDllDirectories", "combase.CoInitializeEx",
               "comctl32.InitCommonControlsEx", "user32.RegisterClassExW",
               "user32.CreateWindowExW", "user32.LoadImageW", "user32.GetSystemMenu",
               "combase.CLSIDFromProgID", "powrprof.IsPwrHibernateAllowed", "user32.ShowWindow",
               "user32.UpdateWindow", "user32.EndPaint"]
# Each phase begins where its mark is first seen in the program's own calls (those returning
# into the executable) or in its process; the phase runs until the next mark that comes later.
STARTUP_MARKS = [
    ("entry", "the program's first steps before COM (library search, command line)",
     lambda call, own: call in ("KERNEL32.SetDefaultDllDirectories", "combase.CoInitializeEx")),
    ("com", "COM apartment and common controls",
     lambda call, own: call == "combase.CoInitializeEx"),
    ("classes", "window classes registered",
     lambda call, own: own and call == "user32.RegisterClassExW"),
    ("window", "main window and its controls created",
     lambda call, own: own and call == "user32.CreateWindowExW"),
    ("icons", "icons and fonts for the resolution",
     lambda call, own: own and call == "user32.LoadImageW"),
    ("menus", "window menu", lambda call, own: own and call == "user32.GetSystemMenu"),
    ("settings", "settings file read through MSXML 6.0",
     lambda call, own: call == "combase.CLSIDFromProgID"),
    ("power", "power capabilities", lambda call, own: call == "powrprof.IsPwrHibernateAllowed"),
    ("show", "ShowWindow", lambda call, own: call == "user32.ShowWindow"),
    ("paint", "first paint (UpdateWindow to the last control painted)",
     lambda call, own: call == "user32.UpdateWindow"),
]


def startup_timeline(trace, created_tick, exe_name):
    """Milliseconds from CreateProcess to each mark of one traced start, and to the end of the
    first paint (the last EndPaint of the burst after UpdateWindow); None where not seen."""
    pid = base = None
    marks = {}
    last_paint = None
    for line in trace.splitlines():
        m = re.match(r"^\s*(\d+)\.(\d+):([0-9a-f]+):[0-9a-f]+:(.*)$", line)
        if not m:
            continue
        tick = int(m.group(1)) * 1000 + int(m.group(2))
        rest = m.group(4)
        if pid is None:
            loaded = re.search(r'Loaded L"[^"]*\\' + re.escape(exe_name) +
                               r'" at ([0-9A-Fa-f]+)', rest)
            if loaded:
                pid, base = m.group(3), int(loaded.group(1), 16)
            continue
        if m.group(3) != pid:
            continue
        call = re.match(r"Call ([\w.]+)\(.*\) ret=([0-9a-f]+)", rest)
        if not call:
            continue
        name, ret = call.group(1), int(call.group(2), 16)
        own = base <= ret < base + 0x1000000
        at = tick - created_tick
        for key, _, matches in STARTUP_MARKS:
            if key not in marks and matches(name, own) and \
                    all(marks.get(k, -1) <= at for k in marks):
                marks[key] = at
        if "paint" in marks and name == "user32.EndPaint":
            if last_paint is None or at - last_paint < 100:
                last_paint = at
    marks["painted"] = last_paint
    return marks


def measure_startup_phases(driver, root, programs, repeats):
    """Traced starts of each program (apart from the timed ones: the trace slows a start
    down), alternating: the median time from CreateProcess to each mark."""
    subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t",
                    "REG_SZ", "/d", ";".join(RELAY_CALLS), "/f"], capture_output=True, timeout=60)
    os.environ["BENCH_CHILD_WINEDEBUG"] = "+timestamp,+pid,+loaddll,+relay"
    timelines = {p: [] for p in programs}
    try:
        for round_ in range(repeats):
            for key, program in programs.items():
                driver.start(program)
                time.sleep(1)
                driver.close(program)
                with open(program.output_file, errors="replace") as f:
                    trace = f.read()
                timelines[key].append(startup_timeline(trace, program.created_tick,
                                                       os.path.basename(program.exe)))
                time.sleep(0.5)
    finally:
        del os.environ["BENCH_CHILD_WINEDEBUG"]
        subprocess.run([WINE, "reg", "delete", r"HKCU\Software\Wine\Debug", "/v",
                        "RelayInclude", "/f"], capture_output=True, timeout=60)
    return {key: {mark: median([t[mark] for t in runs if t.get(mark) is not None])
                  for mark in [m[0] for m in STARTUP_MARKS] + ["painted"]}
            for key, runs in timelines.items()}


def startup_section(startup, phases, repeats, traced_repeats):
    """The start-up of the timer against the plain window and the phases of both, between
    markers so that a run of that measurement alone can replace it in an existing report."""
    t, pl = startup["timer"], startup["plain"]
    L = [STARTUP_BEGIN, "## Start-up phases: the timer against the plain window", ""]
    L.append(f"Start-up until the window is visible, {repeats} alternating starts of each "
             f"(medians): timer {fmt(median(t['startup']), 1)} ms, plain window "
             f"{fmt(median(pl['startup']), 1)} ms, "
             f"{ratio(median(t['startup']), median(pl['startup']))}.")
    L.append("")
    L.append(f"Where the time goes: {traced_repeats} further starts of each with Wine's relay "
             "trace of a few calls that mark the phases (`+timestamp,+relay`; the trace makes "
             "every start slower, so compare the two columns and the phases' lengths, not the "
             "sums with the timed starts). Each row: the phase from its first call to the next "
             "row's, in ms (median); the first row runs from `CreateProcess` to the program's "
             "first call of its own; an empty cell where the program has no such phase or "
             "takes it in another order.")
    L.append("")
    L.append("| phase | timer, ms | plain window, ms | timer − plain, ms |")
    L.append("|---|---:|---:|---:|")
    keys = [m[0] for m in STARTUP_MARKS] + ["painted"]
    names = {m[0]: m[1] for m in STARTUP_MARKS}

    def lengths(marks):
        out = {}
        seen = [(marks[k], k) for k in keys if marks.get(k) == marks.get(k)]  # not NaN
        seen.sort()
        previous = 0.0
        previous_key = None
        for at, k in seen:
            if previous_key is None:
                out["start"] = at
            else:
                out[previous_key] = at - previous
            previous, previous_key = at, k
        return out

    lt, lp = lengths(phases["timer"]), lengths(phases["plain"])
    rows = [("start", "process start until the program's first own call (loading and "
             "initialising the executable and its libraries: C runtime, user32, common "
             "controls 6 with their visual styles, COM)")] + \
        [(k, names[k]) for k in keys if k != "painted"]
    for key, name in rows:
        a, b = lt.get(key, float("nan")), lp.get(key, float("nan"))
        L.append(f"| {name} | {fmt(a, 1)} | {fmt(b, 1)} | {fmt(a - b, 1)} |")
    a = phases["timer"].get("painted", float("nan"))
    b = phases["plain"].get("painted", float("nan"))
    L.append(f"| **from CreateProcess to the end of the first paint** | {fmt(a, 1)} | "
             f"{fmt(b, 1)} | {fmt(a - b, 1)} |")
    L.append(STARTUP_END)
    return L


def replace_section(path, section, begin, end):
    """Puts the section in place of the one between begin and end in the report at path, or at
    its end."""
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Benchmarks\n"
    block = "\n".join(section) + "\n"
    if begin in text and end in text:
        head, rest = text.split(begin, 1)
        tail = rest.split(end, 1)[1].lstrip("\n")
        text = head + block + ("\n" + tail if tail else "")
    else:
        text = text.rstrip("\n") + "\n\n" + block
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


WINE32 = "/usr/lib/wine/wine"
BUILDS_HEADING = "## Both builds: size, start-up and memory"


def why_32bit_cannot_run():
    """None where Wine's 32-bit loader runs; else why not (some virtual machines' kernels refuse
    32-bit code altogether)."""
    try:
        subprocess.run([WINE32, "--version"], check=True, capture_output=True, timeout=60)
        return None
    except (OSError, subprocess.SubprocessError) as error:
        return str(error)


def measure_builds(driver, root, timers, repeats):
    """Start-up and memory of the timer of each build that this machine runs, started the same
    way and in turn; the builds it cannot run are answered with the reason."""
    reason32 = why_32bit_cannot_run()
    programs = {}
    for arch, exe in timers.items():
        if arch == "i686" and reason32:
            continue
        programs[arch] = Program(root, f"build-{arch}", exe, TIMER_TITLE)
        programs[arch].write_timer_settings(minutes=5)
    results = measure_startup(driver, programs, repeats)
    not_run = {"i686": reason32} if reason32 else {}
    return results, not_run


def builds_section(sizes, results, not_run, repeats, load, sections=None):
    """The report's lines on both builds side by side."""
    L = [BUILDS_HEADING, ""]
    L.append(f"The timer of each build, {repeats} starts each, started in turn by "
             "`bench_driver.exe` in the same prefix and measured as in the start-up section "
             "below (start-up until its window is visible; `VmRSS` and `RssAnon` 3 s later). The "
             "32-bit program starts under Wine's 32-bit loader, as on 64-bit Windows under WoW64. "
             f"Measured on {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; "
             f"load average (1/5/15 min) after the starts: {load}, so compare the builds with "
             "each other, not with figures of other runs.")
    L.append("")
    L.append("| build | size (stripped) | start-up, ms | resident memory (VmRSS), KB | "
             "private resident memory (RssAnon), KB |")
    L.append("|---|---:|---:|---:|---:|")
    for arch in ("i686", "x86_64"):
        name = "i686 (shipped)" if arch == "i686" else arch
        size = f"{fmt(sizes[(arch, 'timer')] / 1024, 1)} KB"
        if arch in results:
            r = results[arch]
            L.append(f"| {name} | {size} | {fmt(median(r['startup']), 1)} | "
                     f"{fmt(median(r['rss']))} | {fmt(median(r['anon']))} |")
        else:
            L.append(f"| {name} | {size} | not run | not run | not run |")
    L.append("")
    for arch, reason in not_run.items():
        L.append(f"The {arch} program was not started: this machine cannot run 32-bit programs "
                 f"(Wine's 32-bit loader: {reason}).")
        L.append("")
    if sections:
        names = []
        for arch in ("i686", "x86_64"):
            names += [n for n in sections.get(arch, {}) if n not in names]
        L.append("The sections of each stripped program (`objdump -h`), KB; the unwind tables are "
                 "`.eh_frame` on i686 and `.pdata` with `.xdata` on x86_64, `.bss` takes no room "
                 "in the file:")
        L.append("")
        L.append("| section | " + " | ".join(
            "i686 (shipped)" if a == "i686" else a for a in ("i686", "x86_64")) + " |")
        L.append("|---|---:|---:|")
        for name in names:
            L.append(f"| `{name}` | " + " | ".join(
                fmt(sections[a][name] / 1024, 1) if name in sections.get(a, {}) else "—"
                for a in ("i686", "x86_64")) + " |")
        L.append("")
    return L


def splice_builds_section(path, lines):
    """Puts the section on both builds into an existing report in place of the one it has (or
    before the section on the true floor), leaving every other figure as it was."""
    with open(path, encoding="utf-8") as f:
        old = f.read().split("\n")
    if BUILDS_HEADING in old:
        start = old.index(BUILDS_HEADING)
        end = next((i for i in range(start + 1, len(old)) if old[i].startswith("## ")), len(old))
    else:
        start = end = next(i for i, line in enumerate(old)
                           if line.startswith("## The timer against its true floor"))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(old[:start] + lines + old[end:]))


def cpu_window(pids, seconds):
    before = {k: cpu_seconds(v) for k, v in pids.items()}
    switches_before = {k: context_switches(v) for k, v in pids.items() if k != "Xvfb"}
    time.sleep(seconds)
    after = {k: cpu_seconds(v) for k, v in pids.items()}
    switches_after = {k: context_switches(v) for k, v in pids.items() if k != "Xvfb"}
    scale = 60.0 / seconds
    cpu = {k: (after[k] - before[k]) * scale * 1000.0 for k in pids}  # ms per minute
    switches = {k: (switches_after[k] - switches_before[k]) / seconds for k in switches_before}
    return cpu, switches


def measure_cpu(driver, root, timer_exe, plain_exe, naive_exe, window, repeats):
    """CPU time per minute, context switches and wake-ups per second: everything idle, then the
    timer (as it comes: its icon in the notification area shows while it counts), the timer
    without the icon, the plain window and the naive counter each counting alone while the
    others stay idle; wineserver's and the X server's time in the same windows. Only one timer
    runs at a time (a second start hands over to the first): the one without the icon takes the
    other's place for its window. The timers and the plain window take turns at going first, so
    that drift during a round falls on all."""
    timer = Program(root, "cpu-timer", timer_exe, TIMER_TITLE)
    timer.write_timer_settings(minutes=600)
    noicon = Program(root, "cpu-timer-noicon", timer_exe, TIMER_TITLE)
    noicon.write_timer_settings(minutes=600, icon="never")
    plain = Program(root, "cpu-plain", plain_exe, TIMER_TITLE)
    plain.write_timer_settings(minutes=600)
    keys = ("idle", "timer", "noicon", "plain", "naive")
    rows = {k: [] for k in keys}
    switches = {k: [] for k in keys}
    wakeups = {}
    for round_ in range(repeats):
        naive = Program(root, f"cpu-naive-{round_}", naive_exe, NAIVE_TITLE, ["36000", NAIVE_TITLE])
        driver.start(timer)
        driver.start(plain)
        driver.start(naive)
        time.sleep(3)
        running = ("timer", timer)  # the timer that runs now

        def pids():
            return {running[0]: running[1].linux_pid, "plain": plain.linux_pid,
                    "naive": naive.linux_pid, "wineserver": find_wineserver(), "Xvfb": find_xvfb()}

        log(f"  round {round_ + 1}: idle")
        if round_ == 0:
            wakeups["timer idle"] = count_wakeups(timer.linux_pid, min(window, 20), root, "idle")
        cpu, sw = cpu_window(pids(), window)
        rows["idle"].append(cpu)
        switches["idle"].append(sw)
        counting = [("timer", timer), ("noicon", noicon), ("plain", plain)]
        counting = counting[round_ % 3:] + counting[:round_ % 3]
        for key, program in counting + [("naive", naive)]:
            if key in ("timer", "noicon") and running[0] != key:
                driver.close(running[1])
                time.sleep(1)
                driver.start(program)
                time.sleep(3)
                running = (key, program)
            log(f"  round {round_ + 1}: {key} counting")
            driver.press(program, "Start")
            time.sleep(2)
            cpu, sw = cpu_window(pids(), window)
            rows[key].append(cpu)
            switches[key].append(sw)
            if round_ == 0:
                wakeups[f"{key} counting"] = count_wakeups(program.linux_pid, window, root, key)
            if key == "naive":
                driver.close(naive)
            else:
                driver.press(program, "Stop")
        driver.close(plain)
        driver.close(running[1])
        time.sleep(1)
    return rows, switches, wakeups


# The measures of the wait for quiet, one row each: its key, its name in the report, the
# switches that watch it and those that leave it out (none where it is left out unless asked
# for). A measure is measured where the program knows its switch: its usage text (the string
# table, UTF-16 in the program's resources) has a line that begins with it. A measure added to
# the program needs only its row here.
QUIET_MEASURES = [
    ("network", "network", ["/net", "100"], ["/net", "off"]),
    ("processor", "processor", ["/cpu", "10"], ["/cpu", "off"]),
    ("input", "input", ["/input"], []),
    ("sound", "sound", ["/sound"], []),
    ("disk", "disks", ["/disk", "5"], ["/disk", "off"]),
]


def known_measures(timer_exe):
    with open(timer_exe, "rb") as f:
        program = f.read()
    return [m for m in QUIET_MEASURES
            if ("\n" + m[2][0] + " ").encode("utf-16-le") in program]


def quiet_configurations(measures, refused=()):
    """(key, name, switches): each measure alone, the network and the processor together, then
    all of them together, leaving out (with its switch off) each measure whose key is in
    refused."""
    configurations = []
    for key, name, _, _ in measures:
        if key in refused:
            continue
        switches = ["/idle", "1440"]
        for other, _, on, off in measures:
            switches += on if other == key else off
        configurations.append((key, f"{name} alone", switches))
    # What /idle watches unless told otherwise: the network and the processor.
    defaults = ("network", "processor")
    keys = [m[0] for m in measures]
    if all(k in keys and k not in refused for k in defaults):
        switches = ["/idle", "1440"]
        for key, _, on, off in measures:
            switches += on if key in defaults else off
        configurations.append(("defaults", "network and processor (what /idle watches unless "
                               "told otherwise)", switches))
    switches = ["/idle", "1440"]
    for key, _, on, off in measures:
        switches += off if key in refused else on
    together = len(measures) - len(refused)
    configurations.append(("all", f"all {together} together", switches))
    return configurations


def find_device_processes():
    """Wine's device processes of this prefix (winedevice.exe: the network's proxy driver, the
    mount manager, ...), which serve calls such as the interface table's."""
    return [int(e) for e in os.listdir("/proc")
            if e.isdigit() and "winedevice.exe" in cmdline(e).lower() and in_my_prefix(e)]


class ServingProcesses:
    """The CPU time that wineserver and Wine's device processes spend from now on. A device
    process may end when its driver has nothing to do and start again at the next call: one
    that ended counts with its last reading, one that started meanwhile with all its time."""

    def __init__(self):
        self.last = {}
        self.start = {}
        self.read()
        self.start = dict(self.last)

    def _pids(self):
        return {"wineserver": [find_wineserver()], "device": find_device_processes()}

    def read(self):
        for kind, pids in self._pids().items():
            for pid in pids:
                if pid is None:
                    continue
                try:
                    self.last[(kind, pid)] = cpu_seconds(pid)
                except OSError:
                    pass  # it ended just now: its last reading stands

    def spent(self):
        """Seconds of CPU time since the start, by kind."""
        self.read()
        totals = {"wineserver": 0.0, "device": 0.0}
        for (kind, pid), seconds in self.last.items():
            totals[kind] += seconds - self.start.get((kind, pid), 0.0)
        return totals


def refused_measures(driver, root, timer_exe, measures):
    """The measures whose wait this machine refuses (its reader cannot read them here: Wine has
    no disk counters), each with the program's message: a wait alone with each, and a look for
    the message box that a refused wait shows."""
    refused = {}
    alone = {m[0] for m in measures}
    for key, name, switches in [c for c in quiet_configurations(measures) if c[0] in alone]:
        probe = Program(root, f"quiet-probe-{key}", timer_exe, TIMER_TITLE, switches)
        driver.start(probe)
        time.sleep(3)
        message = driver.box(probe)
        if message is not None:
            refused[key] = message
            log(f"  {name}: refused here ({message})")
        driver.close(probe)
        time.sleep(1)
    return refused


def measure_quiet_wait(driver, root, timer_exe, plain_exe, window, repeats):
    """CPU time per minute of a timer that waits for quiet, for each measure alone and for all
    that this machine can read together, beside an idle plain window in the same windows; with
    the CPU time of Wine's device processes and of wineserver in the same windows, and in a
    window where only the idle plain window runs (what they do without a wait). The neighbour is
    the plain window, not a second timer: a second plain start of the timer only brings the
    running one to the front and ends."""
    known = known_measures(timer_exe)
    refused = refused_measures(driver, root, timer_exe, known)
    configurations = quiet_configurations(known, refused)
    rows = {key: [] for key, _, _ in configurations}
    rows["none"] = []
    for round_ in range(repeats):
        idle = Program(root, f"quiet-idle-{round_}", plain_exe, TIMER_TITLE)
        for key, name, switches in [("none", "no wait", None)] + configurations:
            waiting = None
            if switches:
                waiting = Program(root, f"quiet-{key}-{round_}", timer_exe, TIMER_TITLE, switches)
                driver.start(waiting)
            driver.start(idle)
            time.sleep(3)
            log(f"  round {round_ + 1}: {name} beside an idle plain window")
            serving = ServingProcesses()
            pids = {"idle": idle.linux_pid}
            if waiting:
                pids["waiting"] = waiting.linux_pid
            cpu, _ = cpu_window(pids, window)
            scale = 60.0 / window * 1000.0
            for k, seconds in serving.spent().items():
                cpu[k] = seconds * scale
            rows[key].append(cpu)
            driver.close(idle)
            if waiting:
                driver.close(waiting)
            time.sleep(1)
    names = {key: name for key, name, _, _ in known}
    return configurations, rows, {names[k]: m for k, m in refused.items()}


def measure_quiet_calls(probe_exe, work, count):
    """Each system call of the readings on its own (bench_quiet_calls), as wall and CPU time
    per call, with the CPU time that Wine's device processes and wineserver spend meanwhile,
    less what they spend in a run that only starts and ends."""
    def run(kind):
        serving = ServingProcesses()
        out = os.path.join(work, f"quiet-calls-{kind}.txt")
        with open(out, "w") as f:
            subprocess.run([WINE, probe_exe, kind, str(count)], stdout=f,
                           stderr=subprocess.DEVNULL, timeout=300)
        result = {k: seconds * 1000.0 for k, seconds in serving.spent().items()}
        with open(out) as f:
            for key, value in re.findall(r"(\w+)=([\d.]+)", f.read()):
                result[key] = float(value)
        return result

    run("none")  # the device processes start at the first call of the interface functions
    base = run("none")
    results = {}
    for kind in ("table", "entry", "count", "times", "input"):
        r = run(kind)
        calls = r.get("calls", 0) or float("nan")
        for k in ("wineserver", "device"):
            r[k + "_per_call"] = (r[k] - base[k]) / calls
        results[kind] = r
    return results


QUIET_BEGIN = "<!-- quiet wait -->"
QUIET_END = "<!-- /quiet wait -->"
QUIET_CALLS = {
    "table": "`GetIfTable2` + `FreeMibTable` (the whole interface table)",
    "entry": "`GetIfEntry2` (one adapter's row, by its LUID)",
    "count": "`GetNumberOfInterfaces`",
    "times": "`GetSystemTimes`",
    "input": "`GetLastInputInfo`",
}


def quiet_wait_section(measured, calls, window, repeats):
    """The report's section on the wait for quiet, between markers so that a run of that
    measurement alone can replace it in an existing report."""
    configurations, rows, refused = measured
    L = [QUIET_BEGIN, "## Waiting for a quiet PC", ""]
    L.append(f"CPU time ({CPU_SOURCE}) of the timer while it waits for quiet (`/idle 1440` with "
             "the measures of each row, read every 2 s, the status line updated) and of an idle "
             "plain window beside it, in ms per minute; with the CPU time that Wine's device "
             "processes (`winedevice.exe`, whose network driver builds the interface rows) and "
             "wineserver spend in the same windows. The first row is the idle plain window alone: what "
             "those two spend without a wait. Medians of "
             f"{repeats} windows of {window} s; the last column extrapolates the timer's own "
             "figure to an hour.")
    L.append("")
    L.append("| waiting with | timer waiting | plain window idle | device processes | wineserver | "
             "timer waiting, s per hour |")
    L.append("|---|---:|---:|---:|---:|---:|")

    def med(key, column):
        return median([r[column] for r in rows[key] if column in r])

    for key, name, switches in [("none", "nothing (idle plain window alone)", None)] + configurations:
        shown = name if not switches else f"{name} (`{' '.join(switches[2:])}`)"
        waiting = med(key, "waiting") if switches else float("nan")
        L.append(f"| {shown} | {fmt(waiting, 1)} | {fmt(med(key, 'idle'), 1)} | "
                 f"{fmt(med(key, 'device'), 1)} | {fmt(med(key, 'wineserver'), 1)} | "
                 f"{fmt(waiting * 60 / 1000, 2)} |")
    L.append("")
    for name, message in refused.items():
        L.append(f"Not measured, since this machine cannot read it: {name} (the wait does not "
                 f"start: \"{message}\"); the row of all together leaves it out.")
        L.append("")
    if calls:
        L.append("Each call on its own (`bench_quiet_calls`, one kind per run, calls straight "
                 "after each other, so warmer than every 2 s): wall and CPU time per call in the "
                 "calling process, and what the device processes and wineserver spend per call "
                 "(less a run without calls).")
        L.append("")
        L.append("| call | calls | wall ms per call | CPU ms per call | device processes, ms "
                 "per call | wineserver, ms per call |")
        L.append("|---|---:|---:|---:|---:|---:|")
        for kind, r in calls.items():
            L.append(f"| {QUIET_CALLS[kind]} | {fmt(r.get('calls', float('nan')))} | "
                     f"{fmt(r.get('wall_ms_per_call', float('nan')), 3)} | "
                     f"{fmt(r.get('cpu_ms_per_call', float('nan')), 3)} | "
                     f"{fmt(r['device_per_call'], 3)} | {fmt(r['wineserver_per_call'], 3)} |")
        adapters = next(iter(calls.values())).get("adapters")
        if adapters is not None:
            L.append("")
            L.append(f"`GetIfEntry2` is called once for each of the {fmt(adapters)} adapters "
                     "that the table names on this machine.")
    L.append(QUIET_END)
    return L


def replace_quiet_section(path, section):
    replace_section(path, section, QUIET_BEGIN, QUIET_END)


def measure_lateness(driver, root, timer_exe, naive_exe, naive6_exe, seconds, repeats,
                     neighbours, tag):
    """All instances of the timer and of the naive counter count at the same time in the same
    prefix, under the same load: each is started, pressed and watched by a driver of its own."""
    if seconds % 60:
        raise ValueError("the timer's delay is whole minutes")
    jobs = []
    with Neighbours(neighbours):
        for i in range(repeats):
            for kind, exe in (("timer", timer_exe), ("naive", naive_exe),
                              ("naive6", naive6_exe)):
                if kind == "timer":
                    p = Program(root, f"late-{tag}-timer-{i}", exe, TIMER_TITLE)
                    p.write_timer_settings(minutes=seconds // 60)
                else:
                    p = Program(root, f"late-{tag}-{kind}-{i}", exe, NAIVE_TITLE,
                                [str(seconds), NAIVE_TITLE])
                process, out = driver.spawn("expiry", p.title, str(seconds), p.win_path, *p.args)
                jobs.append((kind, process, out))
                time.sleep(1.0)  # stagger the starts
        results = {k: [] for k in ("timer", "naive", "naive6", "timer idle", "naive idle",
                                   "naive6 idle")}
        for kind, process, out in jobs:
            process.wait(timeout=seconds + 300)
            with open(out) as f:
                text = f.read()
            m = re.search(r"idle_ms=(-?[\d.]+) lateness_ms=(-?[\d.]+)", text)
            if m:
                results[kind + " idle"].append(float(m.group(1)))
                results[kind].append(float(m.group(2)))
            else:
                log(f"  {kind}: no result: {text.strip()}")
    return results


# ---- the report -----------------------------------------------------------------------------

def machine_facts(build32, build64):
    cpu_model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu_model = line.split(":", 1)[1].strip()
                break

    def target_flags(build):
        # What the timer's own sources were compiled and linked with, from the build files.
        base = os.path.join(build, "app", "win", "CMakeFiles", "ShutdownTimer.dir")
        try:
            with open(os.path.join(base, "flags.make")) as f:
                compile_flags = re.search(r"^CXX_FLAGS = (.*)$", f.read(), re.M).group(1)
            with open(os.path.join(base, "link.txt")) as f:
                link = f.read().strip().splitlines()[-1]
            link_flags = " ".join(w for w in link.split()
                                  if w.startswith(("-O", "-s", "-Wl,--gc", "-static", "-m")))
            return f"`{compile_flags.strip()}`; link `{link_flags}`"
        except (OSError, AttributeError):
            return "?"

    def compiler(build):
        # The toolchain file names the compiler; CMake records what it found per version.
        for path in sorted(glob.glob(os.path.join(build, "CMakeFiles", "*",
                                                  "CMakeCXXCompiler.cmake"))):
            with open(path) as f:
                m = re.search(r'set\(CMAKE_CXX_COMPILER "([^"]+)"\)', f.read())
                if m:
                    return m.group(1)
        return "?"

    return [
        ("Date", datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")),
        ("Commit", run_text(["git", "rev-parse", "--short", "HEAD"]) +
         (" (with uncommitted changes in the tree)" if run_text(["git", "status", "--porcelain",
                                                                 "--untracked-files=no"]) else "")),
        ("Machine", f"{os.cpu_count()} cores (nproc), {cpu_model}, Linux {platform.release()}"),
        ("Wine", run_text([WINE, "--version"]).splitlines()[-1]),
        ("Compilers", "i686: " + run_text([compiler(build32), "--version"]).splitlines()[0] +
         "; x86_64: " + run_text([compiler(build64), "--version"]).splitlines()[0]),
        # GCC takes the last -O it is given: the project's -Os wins over CMake's -O3.
        ("Timer's compile flags (i686)", target_flags(build32)),
        ("Timer's compile flags (x86_64)", target_flags(build64)),
    ]


def fmt(value, digits=0):
    if value != value:  # NaN
        return "n/a"
    return f"{value:,.{digits}f}"


def ratio(a, b):
    return f"{a / b:.2f}×" if b else "n/a"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build32", required=True)
    parser.add_argument("--build64", required=True)
    parser.add_argument("--out", default="docs/benchmarks.md")
    parser.add_argument("--quick", action="store_true",
                        help="short run: D = 60 s only, fewer repeats, 20 s CPU windows")
    parser.add_argument("--quiet-only", action="store_true",
                        help="measure only the CPU time of the wait for quiet (two 30 s windows) "
                             "and replace that section of the report")
    parser.add_argument("--neighbours", type=int, default=os.cpu_count(),
                        help="CPU-bound neighbour processes for the 'under load' runs")
    parser.add_argument("--startup", action="store_true",
                        help="only the start-up of the timer against the plain window and the "
                             "phases of both, put into the existing report in place of that "
                             "section")
    parser.add_argument("--builds", action="store_true",
                        help="only size, start-up and memory of both builds, put into the "
                             "existing report in place of that section")
    args = parser.parse_args()
    if not PREFIX:
        sys.exit("run through bench/run.sh (needs a private WINEPREFIX and DISPLAY)")

    startup_repeats = 3 if args.quick else 9
    cpu_repeats = 1 if args.quick else 3
    cpu_window_s = 20 if args.quick else 60
    late_repeats = 2 if args.quick else 4
    delays = [60] if args.quick else [60, 600]

    def exe(build, *parts):
        return os.path.join(build, *parts)

    timer64 = exe(args.build64, "app", "win", "ShutdownTimer.exe")
    minimal64 = exe(args.build64, "bench", "bench_minimal_window.exe")
    libs64 = exe(args.build64, "bench", "bench_minimal_window_libs.exe")
    plain64 = exe(args.build64, "bench", "bench_plain_window.exe")
    naive64 = exe(args.build64, "bench", "bench_naive_counter.exe")
    naive6_64 = exe(args.build64, "bench", "bench_naive_counter_libs.exe")
    driver_exe = exe(args.build64, "bench", "bench_driver.exe")
    quiet_calls64 = exe(args.build64, "bench", "bench_quiet_calls.exe")
    timer32 = exe(args.build32, "app", "win", "ShutdownTimer.exe")
    minimal32 = exe(args.build32, "bench", "bench_minimal_window.exe")
    plain32 = exe(args.build32, "bench", "bench_plain_window.exe")

    root = tempfile.mkdtemp(prefix="timer-bench-")
    driver = Driver(driver_exe, root)
    if args.quiet_only:
        quiet_window_s, quiet_repeats = 30, 3
        log("the readings' system calls one by one")
        calls = measure_quiet_calls(quiet_calls64, root, 200)
        log(f"waiting for quiet, {quiet_repeats} windows of {quiet_window_s} s")
        section = quiet_wait_section(
            measure_quiet_wait(driver, root, timer64, plain64, quiet_window_s, quiet_repeats), calls,
            quiet_window_s, quiet_repeats)
        print("\n".join(section))
        if args.out:
            replace_quiet_section(args.out, section)
            log(f"written to {args.out}")
        shutil.rmtree(root, ignore_errors=True)
        return
    if args.startup:
        startup_programs = {"timer": Program(root, "phases-timer", timer64, TIMER_TITLE),
                            "plain": Program(root, "phases-plain", plain64, TIMER_TITLE)}
        for program in startup_programs.values():
            program.write_timer_settings(minutes=5)
        log("start-up of the timer and the plain window, 21 starts each")
        startup = measure_startup(driver, startup_programs, 21)
        log("the start's phases, 7 traced starts each")
        phases = measure_startup_phases(driver, root, startup_programs, 7)
        section = startup_section(startup, phases, 21, 7)
        print("\n".join(section))
        if args.out:
            replace_section(args.out, section, STARTUP_BEGIN, STARTUP_END)
            log(f"written to {args.out}")
        shutil.rmtree(root, ignore_errors=True)
        return
    load_samples = [("start", loadavg())]
    facts = machine_facts(args.build32, args.build64)
    started = time.monotonic()

    log("sizes")
    sizes = {
        ("i686", "timer"): stripped_size(timer32, "i686", root),
        ("i686", "floor"): stripped_size(minimal32, "i686", root),
        ("i686", "plain"): stripped_size(plain32, "i686", root),
        ("x86_64", "timer"): stripped_size(timer64, "x86_64", root),
        ("x86_64", "floor"): stripped_size(minimal64, "x86_64", root),
        ("x86_64", "plain"): stripped_size(plain64, "x86_64", root),
    }
    breakdown = size_breakdown(args.build32, root)

    log(f"both builds: start-up and memory, {startup_repeats} starts each")
    builds, not_run = measure_builds(driver, root, {"i686": timer32, "x86_64": timer64},
                                     startup_repeats)
    sections = {"i686": section_sizes(timer32, "i686", root),
                "x86_64": section_sizes(timer64, "x86_64", root)}
    builds_lines = builds_section(sizes, builds, not_run, startup_repeats, loadavg(), sections)
    if args.builds:
        print("\n".join(builds_lines))
        splice_builds_section(args.out, builds_lines)
        log(f"section on both builds written to {args.out}")
        shutil.rmtree(root, ignore_errors=True)
        return

    log(f"start-up and memory, {startup_repeats} starts each")
    programs = {"timer": Program(root, "start-timer", timer64, TIMER_TITLE),
                "icon": Program(root, "start-timer-icon", timer64, TIMER_TITLE),
                "plain": Program(root, "start-plain", plain64, TIMER_TITLE),
                "floor": Program(root, "start-floor", minimal64, MINIMAL_TITLE, [MINIMAL_TITLE]),
                "libs": Program(root, "start-libs", libs64, MINIMAL_TITLE, [MINIMAL_TITLE])}
    programs["timer"].write_timer_settings(minutes=5)
    programs["icon"].write_timer_settings(minutes=5, icon="always")
    programs["plain"].write_timer_settings(minutes=5)
    startup = measure_startup(driver, programs, startup_repeats)
    traced_repeats = 3 if args.quick else 5
    log(f"the start's phases, {traced_repeats} traced starts each")
    phases = measure_startup_phases(driver, root, {k: programs[k] for k in ("timer", "plain")},
                                    traced_repeats)
    load_samples.append(("after start-up", loadavg()))

    log(f"CPU time and wake-ups, {cpu_repeats} rounds of {cpu_window_s} s windows")
    cpu_rows, switch_rows, wakeups = measure_cpu(driver, root, timer64, plain64, naive64,
                                                 cpu_window_s, cpu_repeats)
    load_samples.append(("after CPU", loadavg()))

    log("the readings' system calls one by one")
    quiet_calls = measure_quiet_calls(quiet_calls64, root, 200)
    log(f"waiting for quiet, {cpu_repeats} windows of {cpu_window_s} s")
    quiet_rows = measure_quiet_wait(driver, root, timer64, plain64, cpu_window_s, cpu_repeats)

    lateness = {}
    for seconds in delays:
        for neighbours in (0, args.neighbours):
            tag = f"{seconds}-{neighbours}"
            log(f"expiry lateness, D = {seconds} s, {neighbours} CPU-bound neighbours, "
                f"{late_repeats} of each program at once")
            lateness[(seconds, neighbours)] = measure_lateness(
                driver, root, timer64, naive64, naive6_64, seconds, late_repeats, neighbours, tag)
            load_samples.append((f"after D={seconds}/{neighbours}", loadavg()))
    duration = time.monotonic() - started

    # -------- write the report --------
    L = []
    L.append("# Benchmarks")
    L.append("")
    L.append("Written by `bench/run.sh`" + (" --quick" if args.quick else "") +
             "; every figure is a median and is measured in the same run as the figure it is "
             "compared with. The script prints figures; it does not judge them.")
    L.append("")
    for key, value in facts:
        L.append(f"- **{key}**: {value}")
    L.append(f"- **Load average** (1/5/15 min) during the run: " +
             "; ".join(f"{k}: {v}" for k, v in load_samples) +
             ". Other developers run Wine tests on this machine, so some noise from them is "
             "possible; the side-by-side ratios are what to read.")
    L.append(f"- **Run time**: {duration / 60:.0f} min")
    L.append("")

    L.append("## Executable size (stripped, release)")
    L.append("")
    L.append("| build | timer | plain window | empty-window floor | target |")
    L.append("|---|---:|---:|---:|---|")
    for arch, target in (("i686", "under 250 KB"), ("x86_64", "—")):
        name = "i686 (shipped)" if arch == "i686" else arch
        L.append(f"| {name} | {fmt(sizes[(arch, 'timer')] / 1024, 1)} KB | "
                 f"{fmt(sizes[(arch, 'plain')] / 1024, 1)} KB | "
                 f"{fmt(sizes[(arch, 'floor')] / 1024, 1)} KB | {target} |")
    L.append("")
    if breakdown:
        L.append("Where the i686 bytes come from (input sections by origin, from a link map; "
                 "code, read-only data, unwind tables; before stripping symbols, which the "
                 "sections do not contain):")
        L.append("")
        L.append("| origin | KB |")
        L.append("|---|---:|")
        shown = 0
        for name, size in breakdown:
            if size < 2048:
                continue
            L.append(f"| {name} | {size / 1024:.1f} |")
            shown += size
        L.append("")

    # Each counting program's CPU and context switches in the window where it counts alone.
    def counting(key, what):
        source = cpu_rows if what == "cpu" else switch_rows
        return median([r[key] for r in source[key]])

    def server_rise(key):
        return median([r["wineserver"] for r in cpu_rows[key]]) - \
            median([r["wineserver"] for r in cpu_rows["idle"]])

    L.extend(builds_lines)

    t, ti, pl = startup["timer"], startup["icon"], startup["plain"]
    L.append("## The timer against its true floor")
    L.append("")
    L.append("The plain window (`bench/plain_timer_window_win.cpp`) is the timer's window written "
             "in plain Win32 in one file, without the program's layers: the same frameless popup "
             "with the same real child controls, fonts, manifest and icons; before it shows, it "
             "reads the same settings file through MSXML 6.0 and asks the power library about "
             "hibernation; Start counts down on one periodic 1000 ms `SetTimer` that sets the "
             "status text and steps the progress bar each second. Both are started, found, "
             "pressed and measured the same way (details in the sections below).")
    L.append("")
    L.append("The timer twice: without its icon in the notification area (for start-up and "
             "memory as it comes, whose icon shows only while it counts; for counting with "
             "\"Symbol im Infobereich\" set to \"nie\") and with the icon shown (from the start "
             "with \"immer\"; while counting as it comes). The plain window has no icon.")
    L.append("")
    L.append("| figure | timer, no icon | timer, icon shown | plain window | no icon / plain | "
             "icon shown / plain |")
    L.append("|---|---:|---:|---:|---:|---:|")
    summary = [
        ("start-up, ms", median(t["startup"]), median(ti["startup"]), median(pl["startup"]), 1),
        ("resident memory (VmRSS), KB", median(t["rss"]), median(ti["rss"]), median(pl["rss"]),
         0),
        ("private resident memory (RssAnon), KB", median(t["anon"]), median(ti["anon"]),
         median(pl["anon"]), 0),
        ("CPU time while counting, ms per minute", counting("noicon", "cpu"),
         counting("timer", "cpu"), counting("plain", "cpu"), 1),
        ("wineserver's CPU time caused while counting, ms per minute", server_rise("noicon"),
         server_rise("timer"), server_rise("plain"), 1),
        ("context switches per second while counting", counting("noicon", "sw"),
         counting("timer", "sw"), counting("plain", "sw"), 1),
    ]
    if all(f"{k} counting" in wakeups for k in ("timer", "noicon", "plain")):
        summary.append(("calls into wineserver per second (one tick) while counting",
                        wakeups["noicon counting"]["server_calls"],
                        wakeups["timer counting"]["server_calls"],
                        wakeups["plain counting"]["server_calls"], 1))
    for label, a, ai, b, digits in summary:
        L.append(f"| {label} | {fmt(a, digits)} | {fmt(ai, digits)} | {fmt(b, digits)} | "
                 f"{ratio(a, b)} | {ratio(ai, b)} |")
    L.append("")

    L.append(f"## Start-up and memory ({startup_repeats} starts each, x86_64 under Wine)")
    L.append("")
    L.append("Start-up: from `CreateProcess` in `bench_driver.exe` (inside the same prefix) "
             "until a visible top-level window of that process with the expected title exists, "
             "looked for every millisecond. All programs are found the same way; none "
             "prints anything. Memory: `VmRSS` and `RssAnon` of the program's Linux process "
             "3 s after its window appeared (shared Wine libraries are in VmRSS for all). The "
             "programs start in turn, each round beginning with the next one.")
    L.append("")
    L.append("Three floors: the plain window (the timer's window in plain Win32, above); an empty "
             "window; and the same empty window after loading what the timer loads from "
             "the platform before its window shows (COM apartment, an MSXML 6.0 document, common "
             "controls 6 through the timer's manifest, the power and DPI libraries).")
    L.append("")
    L.append("| figure | timer | plain window | timer / plain | empty window | timer / empty "
             "| empty window with the platform libraries | timer / it | target |")
    L.append("|---|---:|---:|---:|---:|---:|---:|---:|---|")
    f, b = startup["floor"], startup["libs"]
    for label, key, digits in (("start-up, ms", "startup", 1),
                               ("resident memory (VmRSS), KB", "rss", 0),
                               ("private resident memory (RssAnon), KB", "anon", 0)):
        target = "within 1.2× of the empty window" if key != "anon" else "—"
        mt = median(t[key])
        L.append(f"| {label} | {fmt(mt, digits)} | {fmt(median(pl[key]), digits)} | "
                 f"{ratio(mt, median(pl[key]))} | {fmt(median(f[key]), digits)} | "
                 f"{ratio(mt, median(f[key]))} | {fmt(median(b[key]), digits)} | "
                 f"{ratio(mt, median(b[key]))} | {target} |")
    L.append("")
    phase_lines = startup_section(startup, phases, startup_repeats, traced_repeats)
    L.append("Single start-up times, ms: " + "; ".join(
        f"{name} " + ", ".join(fmt(v, 0) for v in startup[key]["startup"])
        for name, key in (("timer", "timer"), ("timer with its icon", "icon"),
                          ("plain window", "plain"),
                          ("empty window", "floor"),
                          ("with the platform libraries", "libs"))) + ".")
    L.append("")
    L.extend(phase_lines)
    L.append("")

    L.append(f"## CPU time and wake-ups ({cpu_repeats} rounds of {cpu_window_s} s, "
             "scaled to one minute)")
    L.append("")
    L.append(f"CPU: {CPU_SOURCE}, all threads, in ms per minute. All four programs run at "
             "once with a 600-minute delay (the timer twice: as it comes, whose icon in the "
             "notification area shows while it counts, and with \"Symbol im Infobereich\" set "
             "to \"nie\"); in the first window all are idle, then each counts alone while the "
             "others are idle (the two timers and the plain window take turns at going first). "
             "wineserver and Xvfb serve every program of the session, so their rise over the "
             "idle window is the share the counting program causes.")
    L.append("")
    L.append("| window | timer process | timer without icon process | plain window process | "
             "naive counter process | wineserver | Xvfb |")
    L.append("|---|---:|---:|---:|---:|---:|---:|")
    names = {"idle": "all idle", "timer": "timer counting (its icon shown)",
             "noicon": "timer counting without its icon", "plain": "plain window counting",
             "naive": "naive counter counting"}
    for key in ("idle", "timer", "noicon", "plain", "naive"):
        # n/a where that timer did not run in the window (only one runs at a time).
        cells = [fmt(median([r[k] for r in cpu_rows[key] if k in r]), 1)
                 for k in ("timer", "noicon", "plain", "naive", "wineserver", "Xvfb")]
        L.append(f"| {names[key]} | " + " | ".join(cells) + " |")
    L.append("")
    L.append("Wake-ups: returns from a blocking wait of the program's threads, counted by tracing "
             "their system calls (`strace`) for one window: a Wine thread waits for messages and "
             "timers in a 16-byte read from its wait pipe; other blocking calls are listed apart "
             "when they blocked for 10 ms or more. Calls into wineserver: the 64-byte reads of "
             "the server's replies in the same trace (each call reads one). Context switches "
             "(voluntary + involuntary, all threads, from `/proc/<pid>/task/*/status`, untraced "
             "windows) are higher than the wake-ups because every call into wineserver, and "
             "every X request that waits for its reply, blocks briefly.")
    L.append("")
    L.append("| program, state | wake-ups per second (wait pipe) | other blocking waits per "
             "second | calls into wineserver per second | threads | context switches per second |")
    L.append("|---|---:|---:|---:|---:|---:|")
    sw_of = {"timer idle": ("idle", "timer"), "timer counting": ("timer", "timer"),
             "noicon counting": ("noicon", "noicon"), "plain counting": ("plain", "plain"),
             "naive counting": ("naive", "naive")}
    row_names = {"timer idle": "timer idle", "timer counting": "timer counting (its icon shown)",
                 "noicon counting": "timer counting without its icon",
                 "plain counting": "plain window counting",
                 "naive counting": "naive counter counting"}
    for name in ("timer idle", "timer counting", "noicon counting", "plain counting",
                 "naive counting"):
        if name not in wakeups:
            continue
        w = wakeups[name]
        window_key, proc = sw_of[name]
        sw = median([s[proc] for s in switch_rows[window_key]])
        L.append(f"| {row_names[name]} | {w['wakeups']:.2f} | {w['other']:.2f} | "
                 f"{w['server_calls']:.1f} | {w['threads']} | {sw:.1f} |")
    L.append("")

    L.append(f"## Expiry lateness ({late_repeats} timers and {late_repeats} of each naive "
             "counter counting at the same time per row)")
    L.append("")
    L.append("From the press of Start (`BM_CLICK` sent by `bench_driver.exe`; the time is taken "
             "just before sending) until the question box \"Bestätigen\" of that process is "
             "visible (looked for every 2 ms in the last 1.5 s), minus D + 2 seconds. The naive "
             "counter counts the WM_TIMER messages of one periodic 1000 ms `SetTimer` and shows "
             "the same box after D + 2 of them; \"naive, cc6\" is the same program with the "
             "timer's manifest, so that its box is built with common controls 6 as the timer's "
             "is. \"Idle\" is the same measure for the moment the Start button is enabled again "
             "(every program does that just before it asks), looked for in the same loop: it is "
             "the lateness of the last tick itself, and the rest is building and showing the box. "
             f"CPU-bound neighbours: {args.neighbours} processes spinning in a loop (one per "
             "core), started before the programs and ended by their process ids afterwards. "
             "Medians in ms, the range in brackets.")
    L.append("")
    L.append("| D | neighbours | timer: box | timer: idle | naive: box | naive: idle | "
             "naive, cc6: box | naive, cc6: idle | target |")
    L.append("|---:|---:|---:|---:|---:|---:|---:|---:|---|")

    def cell(values):
        if not values:
            return "n/a"
        return f"{median(values):.1f} ({min(values):.0f} … {max(values):.0f})"

    for (seconds, neighbours), res in lateness.items():
        target = "box under 200 ms" if seconds == 600 and neighbours else "—"
        L.append(f"| {seconds} s | {neighbours} | {cell(res['timer'])} | "
                 f"{cell(res['timer idle'])} | {cell(res['naive'])} | {cell(res['naive idle'])} | "
                 f"{cell(res['naive6'])} | {cell(res['naive6 idle'])} | {target} |")
    L.append("")
    L.extend(quiet_wait_section(quiet_rows, quiet_calls, cpu_window_s, cpu_repeats))
    L.append("")
    findings = os.path.join(os.path.dirname(os.path.abspath(__file__)), "findings.md")
    if os.path.exists(findings) and not args.quick:
        with open(findings, encoding="utf-8") as f:
            L.append(f.read().rstrip("\n"))
    report = "\n".join(L) + "\n"
    print(report)
    if args.out:
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(report)
        log(f"written to {args.out}")
    shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

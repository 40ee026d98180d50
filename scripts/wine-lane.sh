# wine-lane.sh, sourced by wine-session.sh and wine-lanes.sh: what a lane for the Windows tests
# is. A lane is a folder with a private Xvfb display (its number in DIR/display, the server's
# process id in DIR/xvfb.pid) and a private Wine prefix (DIR/prefix), made once and used by one
# test after the other. Several lanes run side by side without seeing each other: Wine keeps
# windows, processes and the registry per prefix, and X keeps the pointer and the keyboard per
# display.

# The settings every Wine process of the tests runs with.
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing may be downloaded, and the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINE_LOADER=/usr/lib/wine/wine64

# lane_open DIR [no-display]: makes the lane in DIR (a new, empty folder). Without a display of
# its own (no-display) its programs use the current DISPLAY.
lane_open() {
  local dir=$1 display_mode=${2:-}
  mkdir -p "$dir"
  if [ "$display_mode" != no-display ]; then
    # -displayfd: the server picks a free display number itself and writes it to the file, so
    # that lanes of this and of other test runs on the machine never meet on one number.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" \
      </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/xvfb.pid"
    local tries
    for ((tries = 0; tries < 300; tries++)); do
      grep -q '^[0-9]' "$dir/display" 2>/dev/null && break
      kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || break
      sleep 0.1
    done
    if ! grep -q '^[0-9]' "$dir/display" 2>/dev/null; then
      echo "wine-lane.sh: Xvfb did not report a display within 30 s" >&2
      return 1
    fi
    echo ":$(head -n1 "$dir/display")" >"$dir/display.new" && mv "$dir/display.new" "$dir/display"
  else
    echo "${DISPLAY:-}" >"$dir/display"
  fi
  if ! DISPLAY=$(cat "$dir/display") WINEPREFIX="$dir/prefix" \
       timeout 300 "$WINE_LOADER" wineboot -i >"$dir/wineboot.log" 2>&1; then
    echo "wine-lane.sh: wineboot could not make the prefix $dir/prefix; its last words:" >&2
    tail -n 20 "$dir/wineboot.log" >&2
    # A prefix takes 1.3 GB, so a full disk is a likely reason.
    df -h "$dir" >&2
    return 1
  fi
  # The 32-bit build needs the prefix's 32-bit system folder, which wineboot fills only when
  # Wine's 32-bit loader runs: wine32:i386 installed before the prefix is made, and a kernel
  # that runs 32-bit code (where it does not, the 32-bit tests say so and are skipped).
  if /usr/lib/wine/wine --version >/dev/null 2>&1 &&
     [ ! -e "$dir/prefix/drive_c/windows/syswow64/kernel32.dll" ]; then
    echo "wine-lane.sh: the new prefix has no 32-bit system folder; 32-bit programs cannot" \
         "start in it" >&2
    return 1
  fi
  if [ -n "${WINE_SESSION_DPI:-}" ]; then
    WINEPREFIX="$dir/prefix" timeout 120 "$WINE_LOADER" reg add 'HKCU\Control Panel\Desktop' \
      /v LogPixels /t REG_DWORD /d "$WINE_SESSION_DPI" /f >/dev/null 2>&1
  fi
  # wineboot leaves its session running, with the new registry only in the server's memory:
  # ended now, the registry is on disk, and the first test starts the way every later one does.
  stop_wine_session "$dir/prefix"
}

# lane_reset DIR: ends every program that a test of the lane started and left running: those of
# the lane's own prefix and those of prefixes that a test made for itself (the end-to-end suites
# do). in-lane.sh marks a test and everything it starts with WINE_LANE=DIR in the environment.
lane_reset() {
  local dir=$1 environ pid prefix
  local -A prefixes=()
  stop_wine_session "$dir/prefix"
  local marked=()
  mapfile -t marked < <(grep -lzxF "WINE_LANE=$dir" /proc/[0-9]*/environ 2>/dev/null || true)
  for environ in "${marked[@]}"; do
    prefix=$(grep -azx 'WINEPREFIX=.*' "$environ" 2>/dev/null | tr -d '\0' || true)
    [ -n "$prefix" ] && prefixes[${prefix#WINEPREFIX=}]=1
  done
  for prefix in "${!prefixes[@]}"; do stop_wine_session "$prefix"; done
  # What is left of them (a helper such as xdotool, a stray process) is stopped by its id.
  for environ in "${marked[@]}"; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    if grep -qzxF "WINE_LANE=$dir" "$environ" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  return 0
}

# stop_wine_session PREFIX: ends the prefix's server, which saves the registry and ends every
# program of the prefix, and waits (at most 30 s) until the server is gone. Wine finds a
# prefix's server through TMPDIR, which must therefore be the same for every Wine process of a
# prefix (Debian's Wine keeps the server's folder there).
stop_wine_session() {
  [ -d "$1/dosdevices" ] || return 0
  WINEPREFIX=$1 wineserver -k 2>/dev/null || true
  WINEPREFIX=$1 timeout 30 wineserver -w 2>/dev/null || true
}

# lane_close DIR: stops the lane's Wine sessions and their programs, then its Xvfb (by the
# process id it was started with), and removes the folder.
lane_close() {
  local dir=$1 pid tries
  [ -d "$dir" ] || return 0
  lane_reset "$dir"
  if [ -s "$dir/xvfb.pid" ]; then
    pid=$(cat "$dir/xvfb.pid")
    # Only the server this lane started: a process id can be taken by another program later.
    if grep -qa Xvfb "/proc/$pid/cmdline" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for ((tries = 0; tries < 100; tries++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
  fi
  rm -rf "$dir"
  return 0
}

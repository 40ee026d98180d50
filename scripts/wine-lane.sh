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

# lane_open DIR [no-display] [TEMPLATE]: makes the lane in DIR (a new, empty folder). Without a
# display of its own (no-display) its programs use the current DISPLAY. With TEMPLATE (a prefix
# made by prefix_make) the lane's prefix is a clone of it (prefix_clone) instead of a new one.
lane_open() {
  local dir=$1 display_mode=${2:-} template=${3:-}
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
  if [ -n "$template" ]; then
    prefix_clone "$template" "$dir/prefix" || return 1
    DISPLAY=$(cat "$dir/display") prefix_boot "$dir/prefix" || return 1
  else
    DISPLAY=$(cat "$dir/display") prefix_make "$dir/prefix" || return 1
  fi
  if [ -n "${WINE_SESSION_DPI:-}" ]; then
    WINEPREFIX="$dir/prefix" timeout 120 "$WINE_LOADER" reg add 'HKCU\Control Panel\Desktop' \
      /v LogPixels /t REG_DWORD /d "$WINE_SESSION_DPI" /f >/dev/null 2>&1
    stop_wine_session "$dir/prefix"
  fi
}

# prefix_make PREFIX: makes a new Wine prefix with wineboot (its output in PREFIX.log, shown when
# it fails) and ends the session wineboot leaves.
prefix_make() {
  local prefix=$1
  if ! WINEPREFIX=$prefix timeout 300 "$WINE_LOADER" wineboot -i >"$prefix.log" 2>&1; then
    echo "wine-lane.sh: wineboot could not make the prefix $prefix; its last words:" >&2
    tail -n 20 "$prefix.log" >&2
    # A prefix takes over a gigabyte, so a full disk is a likely reason.
    df -h "$(dirname "$prefix")" >&2
    return 1
  fi
  # The 32-bit build needs the prefix's 32-bit system folder, which wineboot fills only when
  # Wine's 32-bit loader runs: wine32:i386 installed before the prefix is made, and a kernel
  # that runs 32-bit code (where it does not, the 32-bit tests say so and are skipped).
  if /usr/lib/wine/wine --version >/dev/null 2>&1 &&
     [ ! -e "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; then
    echo "wine-lane.sh: the new prefix has no 32-bit system folder; 32-bit programs cannot" \
         "start in it" >&2
    return 1
  fi
  # wineboot leaves its session running, with the new registry only in the server's memory:
  # ended now, the registry is on disk, and the first test starts the way every later one does.
  stop_wine_session "$prefix"
}

# prefix_clone TEMPLATE PREFIX: makes PREFIX a copy of the prefix TEMPLATE (whose session has
# ended) in a second instead of wineboot's ten, and in a few megabytes instead of over a
# gigabyte: Wine's system files (the programs and libraries under drive_c/windows) are hard
# links to the template's, every other file (the registry, the settings, Wine's notes) is a copy
# of its own. No test writes a system file, and Wine rewrites them only when it updates a
# prefix to another version of Wine.
prefix_clone() {
  local template=$1 prefix=$2 file
  local system_file=(-path '*/drive_c/windows/*' \( -iname '*.dll' -o -iname '*.exe'
    -o -iname '*.drv' -o -iname '*.sys' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm'
    -o -iname '*.ax' -o -iname '*.tlb' -o -iname '*.nls' -o -iname '*.ds' -o -iname '*.vxd'
    -o -iname '*.mod' -o -iname '*.com' \))
  if ! cp -al "$template" "$prefix" 2>"$prefix.log"; then
    echo "wine-lane.sh: the prefix $template could not be copied to $prefix:" >&2
    cat "$prefix.log" >&2
    df -h "$(dirname "$prefix")" >&2
    return 1
  fi
  while IFS= read -r -d '' file; do
    cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file" || return 1
  done < <(find "$prefix" -type f ! \( "${system_file[@]}" \) -print0)
  # Debian's Wine records in the prefix the folder where its server's socket lives. With the
  # template's record, every copy's socket would sit in one folder, told apart only by the
  # inode number of the prefix folder, which the file system hands out again once a folder is
  # removed. Without it, the copy's first Wine process makes a folder of its own; so that no two
  # programs start at once before that, the copy's session is started first (prefix_boot).
  rm -f "$prefix/wineserver"
}

# prefix_boot PREFIX: starts the prefix's Wine session and ends it again.
prefix_boot() {
  if ! WINEPREFIX=$1 timeout 300 "$WINE_LOADER" wineboot >"$1.log" 2>&1; then
    echo "wine-lane.sh: the Wine session of $1 did not start; its last words:" >&2
    tail -n 20 "$1.log" >&2
    return 1
  fi
  stop_wine_session "$1"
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

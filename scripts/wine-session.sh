#!/usr/bin/env bash
# wine-session.sh COMMAND...: runs COMMAND with a private Wine prefix (WINEPREFIX) and, unless
# WINE_SESSION_USE_DISPLAY=1, a private Xvfb display (DISPLAY); stops both afterwards.
# Extra variables: WINE_SESSION_DPI=144 sets the prefix's screen resolution.
set -euo pipefail
prefix=$(mktemp -d /tmp/timer-wine.XXXXXX)
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$prefix"
}
trap cleanup EXIT

if [ "${WINE_SESSION_USE_DISPLAY:-0}" != 1 ]; then
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
fi

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing may be downloaded, and the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINE_LOADER=/usr/lib/wine/wine64
"$WINE_LOADER" wineboot -i >/dev/null 2>&1
# The 32-bit build needs the prefix's 32-bit system folder, which wineboot fills only when
# Wine's 32-bit loader runs: wine32:i386 installed before the prefix is made, and a kernel that
# runs 32-bit code (where it does not, the 32-bit tests say so and are skipped).
if /usr/lib/wine/wine --version >/dev/null 2>&1 &&
   [ ! -e "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; then
  echo "wine-session.sh: the new prefix has no 32-bit system folder; 32-bit programs cannot" \
       "start in it" >&2
  exit 1
fi
if [ -n "${WINE_SESSION_DPI:-}" ]; then
  "$WINE_LOADER" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$WINE_SESSION_DPI" /f >/dev/null 2>&1
fi
"$@"

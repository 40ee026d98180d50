#!/usr/bin/env bash
# wine-session.sh COMMAND...: runs COMMAND with a private Wine prefix (WINEPREFIX) and, unless
# WINE_SESSION_USE_DISPLAY=1, a private Xvfb display (DISPLAY); stops both afterwards. One lane
# (scripts/wine-lane.sh): the tests of a build run in it one after the other. scripts/wine-lanes.sh
# runs them in several lanes side by side.
# Extra variables: WINE_SESSION_DPI=144 sets the prefix's screen resolution.
set -euo pipefail
source "$(dirname "$0")/wine-lane.sh"
lane=$(mktemp -d /tmp/timer-wine.XXXXXX)
trap 'lane_close "$lane"' EXIT
trap 'exit 130' INT TERM

if [ "${WINE_SESSION_USE_DISPLAY:-0}" = 1 ]; then
  lane_open "$lane" no-display
else
  lane_open "$lane"
fi
DISPLAY=$(cat "$lane/display") WINEPREFIX="$lane/prefix"
export DISPLAY WINEPREFIX
"$@"

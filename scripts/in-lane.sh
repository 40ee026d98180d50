#!/usr/bin/env bash
# in-lane.sh COMMAND...: runs one Windows test (CTest starts every one through this) in the lane
# CTest gave it. Under scripts/wine-lanes.sh, CTest hands the test one lane of the resource
# "lanes" in CTEST_RESOURCE_GROUP_0_LANES ("id:N,slots:1"), and the test gets that lane's X
# display and Wine prefix. Without lanes (scripts/wine-session.sh: one display
# and one prefix for every test, one after the other) the command runs with the environment it
# has.
set -euo pipefail
source "$(dirname "$0")/wine-lane.sh"
if [ "${CTEST_RESOURCE_GROUP_COUNT:-0}" -gt 0 ]; then
  lanes=${WINE_LANES:?"in-lane.sh: CTest gave a lane, but WINE_LANES does not name the lanes' folder (run the tests through scripts/wine-lanes.sh)"}
  allocation=${CTEST_RESOURCE_GROUP_0_LANES:?"in-lane.sh: CTest gave no lane"}
  id=${allocation#id:}
  id=${id%%,*}
  lane=$lanes/lane-$id
  if [ ! -s "$lane/display" ] || [ ! -d "$lane/prefix" ]; then
    echo "in-lane.sh: the lane $lane is not ready" >&2
    exit 1
  fi
  # Nothing of the lane's previous test runs on into this one: a program that it left open
  # (because it failed, or ran out of time and was stopped without its children) would be found
  # as the running copy, or take the clicks meant for this test's windows.
  lane_reset "$lane"
  # WINE_LANE marks the test and everything it starts, for the next test's lane_reset.
  DISPLAY=$(cat "$lane/display") WINEPREFIX=$lane/prefix WINE_LANE=$lane
  export DISPLAY WINEPREFIX WINE_LANE
elif [ -n "${WINE_LANES:-}" ]; then
  echo "in-lane.sh: the tests run in lanes, but CTest gave this one none (RESOURCE_GROUPS)" >&2
  exit 1
fi
exec "$@"

#!/usr/bin/env bash
# wine-lanes.sh COUNT CTEST-ARGUMENTS...: runs the Windows tests of one build (for instance
# "--preset mingw-i686") with CTest in COUNT lanes side by side (scripts/wine-lane.sh: each lane its own Xvfb display and Wine prefix, made
# now, in parallel) and stops every lane afterwards.
#
# CTest hands the lanes out: they are listed to it as the resource "lanes", one slot each, in a
# JSON file of resources, and every Windows test asks for one (RESOURCE_GROUPS lanes:1,
# tests/CMakeLists.txt). So a lane runs one test at a time, and CTest starts the next test in
# whichever lane becomes free. The test finds its lane in CTEST_RESOURCE_GROUP_0_LANES; the
# wrapper scripts/in-lane.sh, which runs every Windows test, sets DISPLAY and WINEPREFIX from it.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/wine-lane.sh"
if (($# < 2)); then
  echo "usage: wine-lanes.sh COUNT CTEST-ARGUMENTS... (for instance: 4 --preset mingw-i686)" >&2
  exit 2
fi
count=$1
shift
if ! [[ $count =~ ^[1-9][0-9]*$ ]]; then
  echo "wine-lanes.sh: the number of lanes must be a positive whole number, not '$count'" >&2
  exit 2
fi

lanes=$(mktemp -d /tmp/timer-lanes.XXXXXX)
close_all() {
  local lane
  for lane in "$lanes"/lane-*; do [ -d "$lane" ] && lane_close "$lane"; done
  rm -rf "$lanes"
}
trap close_all EXIT
trap 'exit 130' INT TERM

# All lanes at once: each wineboot takes several seconds, mostly waiting.
opening=()
for ((i = 0; i < count; i++)); do
  lane_open "$lanes/lane-$i" &
  opening+=($!)
done
for pid in "${opening[@]}"; do
  wait "$pid" || { echo "wine-lanes.sh: a lane could not be made" >&2; exit 1; }
done

{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"lanes": ['
  for ((i = 0; i < count; i++)); do
    ((i == 0)) || printf ', '
    printf '{"id": "%d", "slots": 1}' "$i"
  done
  printf ']}]}\n'
} >"$lanes/lanes.json"

export WINE_LANES=$lanes
status=0
ctest -j"$count" --resource-spec-file "$lanes/lanes.json" "$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively (plain and under
# AddressSanitizer/UndefinedBehaviorSanitizer), a short fuzzing run, both Windows builds, and for
# each of them the Windows tests and end-to-end checks under Wine: the 32-bit program we ship and
# the 64-bit one, the two builds' suites side by side, each in lanes of its own (a private Xvfb
# display and Wine prefix each, scripts/wine-lanes.sh) over which CTest spreads its tests.
#
# The number of lanes follows the machine: one per processor (nproc), at most one per GB of free
# memory, at least two. TIMER_TEST_LANES=N sets it (at least 2), for instance to see how long a
# run takes on a small machine.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=$(mktemp -d /tmp/timer-test-logs.XXXXXX)
trap 'rm -rf "$logs"' EXIT

step() { printf '\n=== %s ===\n' "$*"; }
declare -A seconds_of=()
phase_start=0
phase_begin() { phase_start=$SECONDS; }
phase_end() { seconds_of[$1]=$((SECONDS - phase_start)); }
run_start=$SECONDS

phase_begin
scripts/install-deps.sh
phase_end install

jobs=$(nproc)
lanes=${TIMER_TEST_LANES:-}
if [ -z "$lanes" ]; then
  free_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
  lanes=$jobs
  ((free_gb < lanes)) && lanes=$free_gb
  ((lanes < 2)) && lanes=2
elif ! [[ $lanes =~ ^[0-9]+$ ]] || ((lanes < 2)); then
  echo "TIMER_TEST_LANES must be a whole number of at least 2 (one lane for each build)" >&2
  exit 2
fi

# Every build before any Windows suite: each build's hand-over check starts the other build's
# program too.
phase_begin
for preset in native native-asan fuzz mingw-i686 mingw-x86_64; do
  step "$preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done
phase_end builds

# summary LOG NAME: "NAME: P passed, F failed, S skipped" from CTest's report in LOG.
summary() {
  local log=$1 name=$2 total passed skipped
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n1)
  passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec' "$log" || true)
  skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log" || true)
  if [ -z "$total" ]; then
    echo "$name: no report"
  else
    echo "$name: $passed passed, $((total - passed - skipped)) failed, $skipped skipped"
  fi
}

failed=()
counts=()
phase_begin
for preset in native native-asan fuzz; do
  step "$preset: tests"
  ctest --preset "$preset" 2>&1 | tee "$logs/$preset.log" || failed+=("$preset")
  counts+=("$(summary "$logs/$preset.log" "$preset")")
done
phase_end native

# The two Windows suites side by side, each in its share of the lanes. Where this machine cannot
# run 32-bit programs, the 32-bit build's tests are all skipped at once, and one lane does.
if reason=$(/usr/lib/wine/wine --version 2>&1); then
  lanes_i686=$(((lanes + 1) / 2))
else
  echo "NOTE: this machine cannot run 32-bit programs (${reason##*: }): the 32-bit build's" \
       "tests are reported as skipped, and only the 64-bit build is run here."
  lanes_i686=1
fi
declare -A lanes_of=([mingw-i686]=$lanes_i686 [mingw-x86_64]=$((lanes - lanes_i686)))
in_lanes() { if (($1 == 1)); then echo "in 1 lane"; else echo "in $1 lanes"; fi; }
step "Windows and end-to-end tests under Wine, both builds side by side:" \
     "mingw-i686 (the program we ship) $(in_lanes "${lanes_of[mingw-i686]}")," \
     "mingw-x86_64 $(in_lanes "${lanes_of[mingw-x86_64]}")"
echo "Each line is marked with its build; each build's report follows at the end."
windows_start=$SECONDS
suites=()
for preset in mingw-i686 mingw-x86_64; do
  (
    started=$SECONDS
    set +e
    # The lines as they come, marked with the build; the log keeps them unmarked for the report.
    scripts/wine-lanes.sh "${lanes_of[$preset]}" --preset "$preset" 2>&1 | tee "$logs/$preset.log" |
      sed -u "s/^/[$preset] /"
    status=${PIPESTATUS[0]}
    echo $((SECONDS - started)) >"$logs/$preset.seconds"
    exit "$status"
  ) &
  suites+=("$preset:$!")
done
for suite in "${suites[@]}"; do
  wait "${suite#*:}" || failed+=("${suite%%:*}")
done
seconds_of[windows]=$((SECONDS - windows_start))

for preset in mingw-i686 mingw-x86_64; do
  step "$preset: report"
  # Each failed test with its output (as CTest printed it, now without the other build's lines
  # in between), then CTest's report: the counts, the tests skipped or failed, and the time.
  awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 ~ /\*\*\*(Failed|Timeout|Exception)|Not Run/) }
       /^ +Start +[0-9]+:/ || / tests failed out of / { show = 0 }
       show' "$logs/$preset.log"
  sed -n '/tests passed, .* tests failed out of/,$p' "$logs/$preset.log"
  seconds_of[$preset]=$(cat "$logs/$preset.seconds" 2>/dev/null || echo "?")
  counts+=("$(summary "$logs/$preset.log" "$preset")")
done

total=$((SECONDS - run_start))
step "Summary"
line=$(IFS=';'; echo "${counts[*]}" | sed 's/;/; /g')
echo "$line; times: install ${seconds_of[install]} s, builds ${seconds_of[builds]} s," \
     "native ${seconds_of[native]} s, mingw-i686 ${seconds_of[mingw-i686]} s and" \
     "mingw-x86_64 ${seconds_of[mingw-x86_64]} s side by side (${seconds_of[windows]} s)," \
     "total ${total} s, ${lanes} lanes"
if ((${#failed[@]})); then
  echo "Failed: $(printf '%s\n' "${failed[@]}" | sort -u | tr '\n' ' ')"
  exit 1
fi

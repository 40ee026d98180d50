#!/usr/bin/env bash
# Builds the 64-bit program and starts it under Wine on the current display. The settings file
# is kept next to the executable, in build/mingw-x86_64/app/win/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset mingw-x86_64 >/dev/null
cmake --build --preset mingw-x86_64 -j"$(nproc)" --target ShutdownTimer
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec /usr/lib/wine/wine64 build/mingw-x86_64/app/win/ShutdownTimer.exe

#!/usr/bin/env bash
# clone-prefix.sh TEMPLATE PREFIX: makes the Wine prefix PREFIX as a copy of TEMPLATE
# (scripts/wine-lane.sh, prefix_clone); the end-to-end suites make their prefixes with it.
set -euo pipefail
source "$(dirname "$0")/wine-lane.sh"
(($# == 2)) || { echo "usage: clone-prefix.sh TEMPLATE PREFIX" >&2; exit 2; }
prefix_clone "$1" "$2"

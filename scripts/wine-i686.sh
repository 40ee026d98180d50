#!/usr/bin/env bash
# wine-i686.sh PROGRAM [ARGS...]: runs a 32-bit Windows program under Wine's 32-bit loader; the
# i686 preset runs its test programs through it. Some virtual machines' kernels refuse 32-bit
# code altogether: it then says so and exits 77, which the tests take as "skipped" with that
# reason. A missing 32-bit Wine is an error of the installation, not a reason to skip.
set -uo pipefail
loader=/usr/lib/wine/wine
if [ ! -x "$loader" ]; then
  echo "$loader is missing: wine32:i386 is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if ! reason=$("$loader" --version 2>&1); then
  echo "SKIPPED: this machine cannot run 32-bit programs, so the 32-bit build is not run here" \
       "(the kernel refuses Wine's 32-bit loader: ${reason##*: })"
  exit 77
fi
exec "$loader" "$@"

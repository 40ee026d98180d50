#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are there.
# The 32-bit Wine (wine32:i386) runs the 32-bit program we ship; it needs the i386 architecture,
# which is added first when it is missing.
set -euo pipefail
packages=(cmake make g++ clang libclang-rt-14-dev g++-mingw-w64-i686 g++-mingw-w64-x86-64
          wine wine64 wine32:i386 xvfb xdotool x11-utils imagemagick libpugixml-dev googletest
          libgtest-dev libgmock-dev python3 faketime)
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ "$(dpkg --print-architecture)" = amd64 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture (for wine32:i386)"
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  architecture_added=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})) || [ -n "${architecture_added:-}" ]; then
  # The package lists must know the new architecture before anything of it can be installed.
  "${sudo_cmd[@]}" apt-get update -qq
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# scripts/package.sh: builds the x86_64 and the i686 release programs, each in a tree of its
# own, and packs both with the README, the German guide and the window pictures into
# build/package-i686/Abschalt-Timer-<version>-win.zip (CPack ZIP from the i686 tree).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2
# Configured fresh each time: the toolchain files choose the compilers, and a kept cache would
# keep the ones it found first.

x64=build/package-x86_64
cmake --fresh --preset mingw-x86_64 -B "$x64" -DTIMER_BUILD_TESTS=OFF >/dev/null
cmake --build "$x64" -j"$jobs" --target ShutdownTimer
# Install it stripped into a staging folder of its own tree; that copy goes into the package.
cmake --install "$x64" --strip --component Programm --prefix "$PWD/$x64/stage" >/dev/null

x86=build/package-i686
cmake --fresh --preset mingw-i686 -B "$x86" -DTIMER_BUILD_TESTS=OFF \
  -DTIMER_PACKAGE_X64_EXE="$PWD/$x64/stage/ShutdownTimer.exe" \
  >/dev/null
cmake --build "$x86" -j"$jobs" --target ShutdownTimer
rm -f "$x86"/Abschalt-Timer-*-win.zip
(cd "$x86" && cpack --config CPackConfig.cmake)

package=$(ls -t "$x86"/Abschalt-Timer-*-win.zip | head -n1)
echo
echo "Package: $package"
python3 - "$package" <<'PY'
# Lists the package and reads the version resource of both programs in it.
import struct, sys, zipfile

def blocks(data, offset, end):
    """Walks the VS_VERSIONINFO tree: (key, value bytes, value is text, children range)."""
    while offset + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if is_text else value_length
        value = data[value_start:value_start + value_size]
        children = ((value_start + value_size + 3) & ~3, offset + length)
        yield key, value, is_text, children
        offset = (offset + length + 3) & ~3

def version_info(exe):
    marker = "VS_VERSION_INFO".encode("utf-16-le")
    start = exe.find(marker) - 6
    if start < 0:
        return None
    (length,) = struct.unpack_from("<H", exe, start)
    root = next(blocks(exe, start, start + length))
    fixed = root[1]
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed)
    info = {"file version (fixed)": f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
            if signature == 0xFEEF04BD else "?"}
    for key, _, _, (a, b) in blocks(exe, *root[3]):
        if key != "StringFileInfo":
            continue
        for table, _, _, (c, d) in blocks(exe, a, b):
            info["language/code page"] = table
            for name, value, _, _ in blocks(exe, c, d):
                info[name] = value.decode("utf-16-le").rstrip("\0")
    return info

with zipfile.ZipFile(sys.argv[1]) as z:
    for item in z.infolist():
        print(f"  {item.file_size:>9}  {item.filename}")
    for item in z.infolist():
        if item.filename.endswith(".exe"):
            print(f"\nVersion resource of {item.filename}:")
            info = version_info(z.read(item))
            if not info:
                print("  none")
                continue
            for name, value in info.items():
                print(f"  {name}: {value}")
PY

#!/usr/bin/env bash
# Cross-builds Tarvoli.exe and tarvoli-cli.exe for 64-bit Windows with mingw-w64 (one CMake
# build, the toolchain file cmake/mingw-w64.cmake) and packs the release for users:
#   BUILD_DIR/release/Tarvoli-VERSION/   Tarvoli.exe, tarvoli-cli.exe, bbs.tvl, readme-ja.txt,
#                                        portable.txt (the marker of a portable copy)
#   BUILD_DIR/release/Tarvoli-VERSION.zip        the same folder: the portable copy
#   BUILD_DIR/release/Tarvoli-VERSION-setup.exe  the installer (NSIS): the folder without the
#                                                marker
# VERSION is project()'s in CMakeLists.txt, which CMake writes to BUILD_DIR/version.txt.
#
#   scripts/build_windows.sh [BUILD_DIR]           the program and the release (build-windows)
#   scripts/build_windows.sh --tests [BUILD_DIR]   also every test program, GoogleTest
#                                                  cross-built from /usr/src/googletest
# Installs nothing: scripts/deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
if [[ ${1:-} == --tests ]]; then
    tests=ON
    shift
fi
build=$(realpath -m "${1:-$root/build-windows}")
toolchain=$root/cmake/mingw-w64.cmake
source "$root/scripts/jobs.sh"

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ninja python3 makensis; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/deps.sh)" >&2; exit 2; }
done

gtest_args=()
if [[ $tests == ON ]]; then
    gtest_src=/usr/src/googletest
    [[ -d $gtest_src ]] || { echo "missing: $gtest_src (googletest, run scripts/deps.sh)" >&2; exit 2; }
    gtest_prefix=$build/googletest-install
    if [[ ! -f $gtest_prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
        cmake -S "$gtest_src" -B "$build/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
        cmake --build "$build/googletest" -j"$jobs" >/dev/null
        cmake --install "$build/googletest" >/dev/null
    fi
    # Test discovery runs under Wine at test time, not while building.
    gtest_args=(-DGTest_DIR="$gtest_prefix/lib/cmake/GTest"
                -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST)
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTARVOLI_WERROR=ON -DTARVOLI_TESTS=$tests \
    "${gtest_args[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
version=$(<"$build/version.txt")

release=$build/release/Tarvoli-$version
rm -rf "$release" "$release.zip" "$release-setup.exe"
mkdir -p "$release"
cp "$build/bin/Tarvoli.exe" "$build/bin/tarvoli-cli.exe" "$build/bin/bbs.tvl" \
    "$build/generated/readme-ja.txt" "$build/generated/portable.txt" "$release/"
python3 - "$release" <<'PY'
import sys, zipfile
from pathlib import Path
folder = Path(sys.argv[1])
# Fixed dates and order, so that the same sources give the same zip.
with zipfile.ZipFile(f"{folder}.zip", "w", zipfile.ZIP_DEFLATED) as out:
    for path in sorted(folder.iterdir()):
        info = zipfile.ZipInfo(f"{folder.name}/{path.name}", date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        out.writestr(info, path.read_bytes())
PY
# makensis reads Windows paths; it runs on Linux, so its folders are given with "/".
python3 "$root/scripts/make_installer_image.py" "$build/installer.bmp"
makensis -V2 -DVERSION="$version" -DRELEASE_DIR="$release" -DICON="$root/res/tarvoli.ico" \
    -DWIZARD_IMAGE="$build/installer.bmp" -DOUT_FILE="$release-setup.exe" \
    "$root/packaging/tarvoli.nsi"
echo "release: $release, $release.zip and $release-setup.exe"

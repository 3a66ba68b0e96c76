#!/usr/bin/env bash
# The Windows part of CI: cross-builds everything with its tests (scripts/build_windows.sh
# --tests) and runs the whole suite with CTest under Wine, on a virtual display of its own:
# the core's and the dialogs' tests, the Win32 file seam, the program's resources, and
# Tarvoli.exe end to end, and the installer from install to uninstall. Needs no display and no input; installs nothing (scripts/deps.sh).
#
#   scripts/test_windows.sh [BUILD_DIR]     (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
source "$root/scripts/wine_env.sh"
source "$root/scripts/jobs.sh"
wine_env_need wine wineboot wineserver Xvfb xdpyinfo iconv ctest timeout

"$root/scripts/build_windows.sh" --tests "$build"

trap wine_env_cleanup EXIT
wine_env_start_wine "$root"
wine_env_start_display
# Each test has its own timeout; the whole run is bounded as well.
timeout 1800 ctest --test-dir "$build" -j"$jobs" --timeout 300 --output-on-failure
echo "== The installer under Wine"
version=$(<"$build/version.txt")
release=$build/release/Tarvoli-$version
timeout 900 bash "$root/tests/win32/installer_test.sh" "$release-setup.exe" "$release.zip" \
    "$build/bin/tarvoli_driver.exe" "$root/examples"

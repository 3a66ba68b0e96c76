#!/usr/bin/env bash
# Builds the programs for release and makes the Debian package with CPack:
#   scripts/package_debian.sh [BUILD_DIR]     (default build-debian)
# The package's path is the last line printed. Installs nothing: scripts/deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-debian}")
source "$root/scripts/jobs.sh"

for tool in cmake ninja cpack dpkg-buildflags dpkg-shlibdeps gzip; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/deps.sh)" >&2; exit 2; }
done

# Debian's own compiler and linker flags, hardening included; the build type adds none.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DTARVOLI_WERROR=ON \
    -DTARVOLI_QT=ON -DTARVOLI_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/tarvoli_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/tarvoli_*.deb)
echo "$package"

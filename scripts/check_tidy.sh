#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the portable core, formats/ and logbuild/, with the
# compile commands of a build of its own; fails on any finding.
#   scripts/check_tidy.sh [BUILD_DIR]     (default build-tidy)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-tidy}")
command -v clang-tidy >/dev/null || { echo "missing: clang-tidy (run scripts/deps.sh)" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVOLI_TESTS=OFF \
    -DTARVOLI_QT=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cd "$root"
status=0
git ls-files 'formats/*.cpp' 'logbuild/*.cpp' |
    xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p "$build" --warnings-as-errors='*' \
        >"$build/clang-tidy.txt" 2>&1 || status=$?
# Only the findings: the counts of system headers' warnings it left out say nothing.
grep -v 'warnings\? generated\.$' "$build/clang-tidy.txt" || true
if ((status)); then
    echo "clang-tidy found the problems above" >&2
    exit 1
fi
echo "clang-tidy: no findings in formats/ and logbuild/"

#!/usr/bin/env bash
# Builds the release programs and runs the performance benchmark, which prints one table.
#   scripts/bench.sh [--runs N] [--scale D]
# Inputs are generated in a temporary folder under TMPDIR (default /tmp), on the disk being
# measured, and removed afterwards. About 4 GiB of free space is needed there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVOLI_BENCH_BUILD:-$root/build-rel}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVOLI_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvoli-cli tarvoli-bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "disk: $(df -h --output=source,avail "$work" | tail -1)"
"$build/bin/tarvoli-bench" run --cli "$build/bin/tarvoli-cli" --dir "$work" "$@"

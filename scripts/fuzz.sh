#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/, replays the seed corpora, then fuzzes each target for SECONDS (default 30).
# Inputs found on the way are kept in build-fuzz/corpus/, not in the repository.
set -euo pipefail
seconds=${1:-30}
# One seed by default, so that a run can be repeated; TARVOLI_FUZZ_SEED=N tries another.
seed=${TARVOLI_FUZZ_SEED:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVOLI_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
    -DTARVOLI_TESTS=OFF -DTARVOLI_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_log_header fuzz_profile_file fuzz_update

declare -A max_len=([log_header]=4096 [profile_file]=8192 [update]=16384)
for target in log_header profile_file update; do
    seeds=$root/fuzz/corpus/$target
    found=$build/corpus/$target
    mkdir -p "$found"
    echo "== $target: replaying $(ls "$seeds" | wc -l) seeds"
    "$build/bin/fuzz_$target" -runs=0 -artifact_prefix="$build/" "$seeds"
    echo "== $target: fuzzing for ${seconds}s, seed $seed"
    "$build/bin/fuzz_$target" -seed="$seed" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
        -dict="$root/fuzz/update.dict" -artifact_prefix="$build/" -print_final_stats=1 \
        "$found" "$seeds"
done

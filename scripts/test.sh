#!/usr/bin/env bash
# Runs every test: the suite in a warnings-as-errors build, again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the parts that need their own builds. Installs what it needs.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/jobs.sh

scripts/deps.sh

# run_suite DIR CTEST_OPTIONS CMAKE_OPTIONS...
run_suite() {
    local dir=$1 select=$2
    shift 2
    echo "== Building in $dir ($*)"
    cmake -S . -B "$dir" -G Ninja -DTARVOLI_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    echo "== Testing in $dir"
    # shellcheck disable=SC2086
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 $select
}

# The desktop tests need a display; Qt's offscreen platform gives them one.
export QT_QPA_PLATFORM=offscreen

# The tests labelled slow (the kill sweep on a 64 MiB log) run once, in the plain build.
run_suite build-test "" -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-sanitize "-LE slow" -DCMAKE_BUILD_TYPE=Debug -DTARVOLI_SANITIZE=ON

# The Windows release as the README builds it: without the tests, so without GoogleTest, in a
# folder of its own that the build with the tests cannot have filled.
echo "== scripts/build_windows.sh (the release alone)"
rm -rf build-windows-release
scripts/build_windows.sh build-windows-release

for extra in scripts/test_debian.sh scripts/test_windows.sh scripts/fuzz.sh; do
    if [[ -x $extra ]]; then
        echo "== $extra"
        "$extra"
    fi
done
# Layout and lint last, so that a file to reformat never hides a failing test.
echo "== clang-tidy"
scripts/check_tidy.sh build-tidy
echo "== clang-format"
scripts/check_format.sh
echo "== All tests passed"

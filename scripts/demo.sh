#!/usr/bin/env bash
# Builds tarvoli-cli if needed and runs the whole cycle on the example pages: a base log is
# made from the older page, then updated with that page and with the newer one.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd -P)

have_tools() {
    command -v cmake >/dev/null && command -v c++ >/dev/null || return 1
    command -v ninja >/dev/null || command -v make >/dev/null || return 1
    # The build needs CMake 3.25 or newer.
    local version
    version=$(cmake --version | sed -n 's/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    read -r major minor <<<"$version"
    ((major > 3 || (major == 3 && minor >= 25)))
}

if ! have_tools; then
    echo "== Installing the build tools (scripts/deps.sh)"
    scripts/deps.sh
fi

# CMake refuses a build folder that was configured from another copy of the project.
if [[ -f build/CMakeCache.txt ]] &&
    ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" build/CMakeCache.txt; then
    echo "== build/ belongs to another copy of the project; configuring it afresh"
    rm -rf build/CMakeCache.txt build/CMakeFiles
fi
if [[ ! -f build/CMakeCache.txt ]]; then
    echo "== Configuring the build in build/"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
fi
echo "== Building tarvoli-cli"
cmake --build build --target tarvoli-cli -j"$(nproc)"

cli="$root/build/bin/tarvoli-cli"
older="examples/board-older.html"
newer="examples/board-newer.html"
profile=1

out="$root/demo-output"
rm -rf -- "$out"
mkdir -p -- "$out"
log="$out/log.html"
backup="$out/log.bak"
echo "== Working in $out"

echo "== Profiles in build/bin/bbs.tvl"
"$cli" profiles

step() {
    local title=$1
    shift
    echo "== $title"
    if ! "$cli" "$@"; then
        echo "demo: this step failed; see the message above" >&2
        exit 1
    fi
}

step "1. Create a base log from the older page with profile $profile" \
    create "$older" "$log" --profile "$profile" --force
step "2. Update the log with the older page: all its posts are appended" \
    update "$older" "$log" "$backup"
step "3. Update the log with the newer page: only its new posts are appended" \
    update "$newer" "$log" "$backup"
step "4. Update again with the newer page: nothing is new" \
    update "$newer" "$log" "$backup"

posts=$(LC_ALL=C grep -c '^<div class="res"><span class="no">' "$log" || true)
echo "== Done: $posts posts in the log"
echo "Log:    $log"
echo "Backup: $backup (the log as it was before step 3)"

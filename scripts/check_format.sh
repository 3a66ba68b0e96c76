#!/usr/bin/env bash
# Fails when a C++ file of the project is not as .clang-format lays it out, and names it.
#   scripts/check_format.sh            check every tracked .h and .cpp
#   scripts/check_format.sh --fix      reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "missing: clang-format (run scripts/deps.sh)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [[ ${1:-} == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if ((${#bad[@]})); then
    printf 'not formatted: %s\n' "${bad[@]}" >&2
    echo "${#bad[@]} of ${#files[@]} files; scripts/check_format.sh --fix formats them" >&2
    exit 1
fi
echo "all ${#files[@]} files formatted"

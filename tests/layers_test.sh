#!/usr/bin/env bash
# Fails when an include runs up a layer or out of the standard library where a layer keeps to
# it, or when a folder of sources stands outside the table below. The layers, from the bottom:
# the program's words (words/); the seams to the system (system/*.h) and their implementations
# (system/posix/, system/win32/); the file formats (formats/); log building (logbuild/); what
# both front ends share (frontend/); the dialogs (app/); then the backends (platform/*) and the
# command line (cli/), which sees nothing of app/ or platform/.
# Usage: layers_test.sh SOURCE_DIR
set -u
root=${1:?usage: layers_test.sh SOURCE_DIR}

# The C++20 standard library, with the C headers in their <cname> form.
standard=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat
charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
ctime cuchar cwchar cwctype deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version "
standard=" $(echo $standard) "

# What a layer below the front ends may see of the system: the seams' interfaces.
seam='system/file_system\.h|system/system_folders\.h'
core="words/|$seam|formats/|logbuild/"
# The files of a system's own code, which the programs alone put together.
system_code='system/'
version='tarvoli_version\.h'

# Each folder (its own files, not its subfolders'), the headers it may include by the start of
# their path, and whether it may include headers from outside the standard library.
layers=(
    "words|words/|standard"
    "system|system/file_system\.h|system/system_folders\.h|system/system_file_system\.h|system/os_folders\.h|standard"
    "system/posix|$system_code|system"
    "system/win32|$system_code|system"
    "formats|words/|$seam|formats/|standard"
    "logbuild|$core|standard"
    "frontend|$core|frontend/|standard"
    "frontend/posix|words/|formats/|frontend/|system"
    "frontend/win32|words/|formats/|frontend/|system/win32/|system"
    "app|$core|frontend/|app/|standard"
    "platform/scripted|$core|frontend/|app/|platform/scripted/|standard"
    "platform/qt|$core|$system_code|frontend/|app/|platform/qt/|$version|system"
    "platform/win32|$core|$system_code|frontend/|app/|platform/win32/|$version|system"
    "cli|$core|$system_code|frontend/|cli/|$version|system"
)
# The folders that hold the program's sources; every folder of sources under them is a layer.
source_roots=(words system formats logbuild frontend app platform cli)

failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

check_folder() {
    local folder=$1 allowed=$2 outside=$3 file line header
    while IFS= read -r file; do
        while IFS= read -r line; do
            if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
                header=${BASH_REMATCH[1]}
                [[ $outside == system || $standard == *" $header "* ]] ||
                    fail "$file" "not a standard header: <$header>"
            elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                header=${BASH_REMATCH[1]}
                [[ $header =~ ^($allowed) ]] || fail "$file" "includes \"$header\" from above its layer"
            fi
        done <"$file"
    done < <(find "$root/$folder" -maxdepth 1 \( -name '*.h' -o -name '*.cpp' \) | sort)
}

declare -A listed=()
for layer in "${layers[@]}"; do
    folder=${layer%%|*}
    rest=${layer#*|}
    outside=${rest##*|}
    allowed=${rest%|*}
    [[ -d $root/$folder ]] || fail "$folder" "a layer of the table that is not there"
    listed[$folder]=1
    check_folder "$folder" "$allowed" "$outside"
done

# A new folder of sources must take its place in the table before it can include anything.
while IFS= read -r file; do
    folder=$(dirname "${file#"$root"/}")
    [[ -n ${listed[$folder]:-} ]] || fail "$file" "in a folder that is no layer of the table"
done < <(for r in "${source_roots[@]}"; do
    [[ -d $root/$r ]] && find "$root/$r" \( -name '*.h' -o -name '*.cpp' \)
done | sort)

if ((failures > 0)); then
    echo "$failures include(s) or file(s) out of layer" >&2
    exit 1
fi
echo "every folder of sources includes only the layers below it"

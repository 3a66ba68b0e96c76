#!/usr/bin/env bash
# Fails when an include runs up a layer or out of the standard library: the file formats
# (formats/) see only the file seam (system/file_system.h); log building (logbuild/) sees
# the formats and the seam; neither includes a header of app/, cli/, platform/ or of a
# system's own code, nor one from outside the standard library (Qt, windows.h, unistd.h).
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

failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

check_folder() {
    local folder=$1 allowed=$2 file line header
    while IFS= read -r file; do
        while IFS= read -r line; do
            if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
                header=${BASH_REMATCH[1]}
                [[ $standard == *" $header "* ]] || fail "$file" "not a standard header: <$header>"
            elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                header=${BASH_REMATCH[1]}
                [[ $header == system/file_system.h ]] && continue
                [[ $header =~ ^($allowed)/ ]] || fail "$file" "includes \"$header\" from above its layer"
            fi
        done <"$file"
    done < <(find "$root/$folder" -name '*.h' -o -name '*.cpp' | sort)
}

check_folder formats formats
check_folder logbuild 'formats|logbuild'

if ((failures > 0)); then
    echo "$failures include(s) out of layer" >&2
    exit 1
fi
echo "formats/ and logbuild/ include only their own layers and the standard library"

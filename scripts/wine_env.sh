# Sourced by the Windows scripts: a Wine of our own for one run, and a virtual display.
# Everything is bounded in time and removed again by wine_env_cleanup (set as an EXIT trap).

wine_env_need() {
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if ((${#missing[@]})); then
        echo "missing: ${missing[*]} (run scripts/deps.sh)" >&2
        exit 2
    fi
}

wine_env_cleanup() {
    if [[ -n ${WINEPREFIX:-} && -d ${WINEPREFIX} ]]; then
        timeout 30 wineserver -k >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
    fi
    if [[ -n ${TARVOLI_XVFB_PID:-} ]]; then
        kill "$TARVOLI_XVFB_PID" 2>/dev/null || true
        wait "$TARVOLI_XVFB_PID" 2>/dev/null || true
    fi
}

# Marlett draws the caption buttons; without it they show as the letters "0 1 r". Debian's
# Wine keeps it apart, in fonts-wine, where Wine itself does not look for it.
wine_env_marlett=/usr/share/wine/fonts/marlett.ttf

# A fresh prefix in a temporary folder: no Mono or Gecko installers, no debug output,
# Marlett, and the settings of tests/win32/wine-settings.reg.txt (Japanese fonts, one
# desktop).
wine_env_start_wine() {
    local root=$1
    if [[ ! -f $wine_env_marlett ]]; then
        echo "missing: $wine_env_marlett (run scripts/deps.sh)" >&2
        exit 2
    fi
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tarvoli-wine.XXXXXX")
    export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # UTF-8 file names; the ANSI code page stays a Western one, so the Japanese paths of the
    # tests prove that the program does not depend on it.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    echo "Wine prefix $WINEPREFIX"
    if ! timeout 180 wineboot -i >/dev/null 2>&1; then
        echo "wineboot did not finish in time" >&2
        exit 1
    fi
    timeout 60 wineserver -w || true
    cp "$wine_env_marlett" "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
    # regedit reads UTF-16 with a byte-order mark.
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$root/tests/win32/wine-settings.reg.txt"; } \
        > "$WINEPREFIX/drive_c/tarvoli-settings.reg"
    if ! timeout 60 wine regedit /S 'C:\tarvoli-settings.reg'; then
        echo "the Wine settings could not be imported" >&2
        exit 1
    fi
    timeout 60 wineserver -w || true
}

# A virtual display on the first free number from 90.
wine_env_start_display() {
    local n
    for n in $(seq 90 120); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        TARVOLI_XVFB_PID=$!
        export DISPLAY=":$n"
        local i
        for i in $(seq 1 50); do
            if xdpyinfo >/dev/null 2>&1; then
                echo "Xvfb on $DISPLAY"
                return 0
            fi
            kill -0 "$TARVOLI_XVFB_PID" 2>/dev/null || break
            sleep 0.2
        done
        kill "$TARVOLI_XVFB_PID" 2>/dev/null || true
        TARVOLI_XVFB_PID=
    done
    echo "no virtual display could be started" >&2
    exit 1
}

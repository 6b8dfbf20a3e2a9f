# shellcheck shell=bash
# The environment every run of a Windows program under Debian's Wine shares;
# sourced by scripts/test-windows.sh, scripts/package-windows.sh,
# tests/e2e/wine_window_test.sh and tests/e2e/wine_drop_start_test.sh:
#
#   source scripts/wine-env.sh PREFIX
#
# PREFIX is the Wine prefix, built by wine_prefix_init on first use. Names
# Wine's programs ($wine, $wineserver) and defines the helpers below.

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

export WINEPREFIX=${1:?usage: source scripts/wine-env.sh PREFIX}
export WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and their installers would
# ask with a window of their own.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads Linux file names in the locale's character set: UTF-8, as our
# tests and make-sample write them.
export LC_ALL=C.UTF-8

# windows_path PATH: an absolute Linux path as the Windows programs see it
# (Wine maps / to drive Z:).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# wine_headless PROGRAM ARG...: runs a Windows program without a display, so
# that no window of it (or of Wine's desktop process) shows on ours.
wine_headless() { DISPLAY='' "$wine" "$@"; }

# wine_prefix_init LOG: builds the prefix when it is not there yet (about a
# minute; LOG gets Wine's output) and waits until Wine has written it.
wine_prefix_init() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  if ! wine_headless wineboot --init > "$1" 2>&1; then
    echo "wine: building the prefix $WINEPREFIX failed (log: $1)" >&2
    return 1
  fi
  "$wineserver" -w
}

# wine_temp_folder FOLDER: the prefix's TEMP and TMP name FOLDER, made here
# when missing.
wine_temp_folder() {
  local folder name
  mkdir -p "$1"
  folder=$(realpath "$1")
  for name in TEMP TMP; do
    "$wine" reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "$(windows_path "$folder")" /f \
      > /dev/null 2>&1
  done
}

# wine_stop: ends every process of the prefix, Wine's desktop process too
# (which keeps the display of the process that started it).
wine_stop() { "$wineserver" -k 2> /dev/null || true; }

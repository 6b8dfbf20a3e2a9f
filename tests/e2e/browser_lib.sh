# A page in a real browser (sourced): headless Chromium with a fresh profile
# for every call, screenshots, the DOM after load, print to PDF, and
# measurements a test's own script takes inside a copy of the page.
#
# The browser is Debian's chromium (/usr/bin/chromium, or $CHROMIUM). Each
# call gets a profile folder of its own, removed afterwards, so runs share
# nothing and leave nothing behind; the browser talks to no server (no
# component updates, no sync, no background requests). Its chatter on
# stderr goes to $browser_log (default /dev/null), which a test may set to
# a file to show when a call fails.

browser_bin=${CHROMIUM:-/usr/bin/chromium}
browser_log=${browser_log:-/dev/null}

# browser_run ARG...: one headless browser run with ARG... after the fixed
# flags. Fails when the browser does not finish within 120 seconds.
browser_run() {
  local profile status=0
  profile=$(mktemp -d "${TMPDIR:-/tmp}/browser-profile.XXXXXX")
  timeout 120 "$browser_bin" --headless --no-sandbox --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --disable-dev-shm-usage --hide-scrollbars \
    --user-data-dir="$profile" "$@" 2>> "$browser_log" || status=$?
  rm -rf "$profile"
  return "$status"
}

# The file:// address of a file (made absolute).
browser_url() { echo "file://$(realpath "$1")"; }

# browser_screenshot PAGE PNG [WIDTH HEIGHT]: the page at that window size
# (1280 x 2000 unless given).
browser_screenshot() {
  local png
  png=$(realpath -m "$2")
  rm -f "$png"
  browser_run --screenshot="$png" --window-size="${3:-1280},${4:-2000}" "$(browser_url "$1")" \
    > /dev/null
  [ -s "$png" ]
}

# browser_dump_dom PAGE: the DOM after load, serialized, on stdout.
browser_dump_dom() {
  browser_run --virtual-time-budget=5000 --dump-dom "$(browser_url "$1")"
}

# browser_print_pdf PAGE PDF: the page printed with its print style sheet.
browser_print_pdf() {
  local pdf
  pdf=$(realpath -m "$2")
  rm -f "$pdf"
  browser_run --no-pdf-header-footer --print-to-pdf="$pdf" "$(browser_url "$1")" > /dev/null 2>&1
  [ -s "$pdf" ]
}

# browser_pdf_pages PDF: how many pages the PDF has.
browser_pdf_pages() { grep -a -c '/Type /Page\b' "$1" || true; }

# browser_measure PAGE SCRIPT [WIDTH HEIGHT]: runs the JavaScript file SCRIPT
# in a copy of PAGE (the page itself stays as it is) at that window size
# (1280 x 2000 unless given) and prints what the script put into
# document.title. The script runs after the page has loaded.
browser_measure() {
  local copy dom
  copy=$(mktemp "${TMPDIR:-/tmp}/browser-measure.XXXXXX.html")
  {
    sed 's|</body>||; s|</html>||' "$1"
    printf '<script>\naddEventListener("load", () => {\n'
    cat "$2"
    printf '\n});\n</script>\n</body>\n</html>\n'
  } > "$copy"
  dom=$(browser_run --virtual-time-budget=5000 --window-size="${3:-1280},${4:-2000}" \
    --dump-dom "$(browser_url "$copy")") || { rm -f "$copy"; return 1; }
  rm -f "$copy"
  sed -n 's|.*<title>\(.*\)</title>.*|\1|p' <<< "$dom" | head -n 1
}

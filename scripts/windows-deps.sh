#!/usr/bin/env bash
# Builds the libraries of the Windows cross-build from Debian's own sources:
# libpng, libjpeg-turbo and FreeType as static libraries for x86_64 Windows,
# installed into build/windows-deps/prefix. zlib, which libpng and FreeType
# both use, is Debian's libz-mingw-w64-dev in the mingw sysroot.
#
# Runs as root on Debian 12: installs the missing Debian packages, adds a
# deb-src entry when apt has none, and fetches the sources with
# `apt-get source`. A library whose stamp in the prefix matches this script
# and the toolchain file is not built again, so a second run is quick and
# needs no network. Quiet on success; the output of every step goes to
# build/windows-deps/logs/, and a failing step prints the end of its log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$root/build/windows-deps
src=$deps/src
builds=$deps/build
prefix=$deps/prefix
logs=$deps/logs
stamps=$prefix/share/windows-deps
jobs=$(nproc)

libraries=(libpng1.6 libjpeg-turbo freetype)

packages=(
  cmake make dpkg-dev nasm
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
)

mkdir -p "$logs"

fail() {
  echo "windows-deps: $*" >&2
  exit 1
}

# run LOG COMMAND...: the command's output goes to LOG; on failure the end
# of LOG is shown.
run() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "windows-deps: failed: $*" >&2
    tail -n 40 "$log" >&2
    fail "full log: $log"
  fi
}

# Sources: apt needs a deb-src entry for Debian's main suites (the security
# suite serves no sources). It gets one of its own, with the URIs and key of
# the main deb entry.
has_deb_src() {
  grep -qsE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}

add_deb_src() {
  local uris=http://deb.debian.org/debian
  local key=/usr/share/keyrings/debian-archive-keyring.gpg
  local stanza
  # The stanza of debian.sources whose suites include "bookworm".
  stanza=$(awk -v RS= '/(^|\n)Suites:[^\n]*bookworm([ \t]|\n|$)/ { print; exit }' \
    /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  if [[ -n "$stanza" ]]; then
    uris=$(sed -n 's/^URIs:[[:space:]]*//p' <<<"$stanza")
    key=$(sed -n 's/^Signed-By:[[:space:]]*//p' <<<"$stanza")
  fi
  uris=${uris:-http://deb.debian.org/debian}
  key=${key:-/usr/share/keyrings/debian-archive-keyring.gpg}
  [[ -w /etc/apt/sources.list.d ]] || fail "needs root to add a deb-src entry to /etc/apt/sources.list.d"
  cat >/etc/apt/sources.list.d/debian-src.sources <<EOF
Types: deb-src
URIs: $uris
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key
EOF
}

# The unpacked source tree of a library, when it is there.
source_dir() {
  local d
  for d in "$src/$1"-*/; do
    [[ -d "$d" ]] && { echo "${d%/}"; return 0; }
  done
  return 0
}

fetch_source() {
  local lib=$1 tmp=$src/.fetch-$1 d
  [[ -n "$(source_dir "$lib")" ]] && return
  if ((!apt_updated)); then
    run "$logs/apt-update.log" apt-get update
    apt_updated=1
  fi
  rm -rf "$tmp"
  mkdir -p "$tmp"
  # apt-get source unpacks the tree with Debian's patches applied; the tree
  # moves into src/ only when that worked.
  (cd "$tmp" && run "$logs/$lib-source.log" apt-get source "$lib")
  for d in "$tmp/$lib"-*/; do
    [[ -d "$d" ]] || continue
    mv "$d" "$src/"
    mv "$tmp"/* "$src/" 2>/dev/null || true
    rm -rf "$tmp"
    return
  done
  fail "apt-get source $lib gave no source tree (log: $logs/$lib-source.log)"
}

build_library() {
  local lib=$1
  shift
  local dir build=$builds/$lib
  dir=$(source_dir "$lib")
  rm -rf "$build"
  run "$logs/$lib-configure.log" cmake -S "$dir" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTHC_WINDOWS_DEPS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@"
  run "$logs/$lib-build.log" nice -n 10 cmake --build "$build" -j"$jobs"
  run "$logs/$lib-install.log" cmake --install "$build"
  mkdir -p "$stamps"
  echo "$key" >"$stamps/$lib"
}

# A library is current when its stamp holds this key. Changing this script
# or the toolchain file rebuilds every library.
key=$(cat "$root/scripts/windows-deps.sh" "$toolchain" | sha256sum | cut -d' ' -f1)
stale=()
for lib in "${libraries[@]}"; do
  if [[ "$(cat "$stamps/$lib" 2>/dev/null)" != "$key" ]]; then
    stale+=("$lib")
  fi
done
if ((${#stale[@]})) && ! has_deb_src; then
  add_deb_src
fi

run "$logs/apt-install.log" bash "$root/scripts/install-packages.sh" "${packages[@]}"
apt_updated=0

((${#stale[@]})) || exit 0

mkdir -p "$src" "$builds" "$prefix"
for lib in "${stale[@]}"; do
  fetch_source "$lib"
done

for lib in "${stale[@]}"; do
  case $lib in
    libpng1.6)
      # zlib from the mingw sysroot (the toolchain file takes its libz.a).
      build_library "$lib" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF
      ;;
    libjpeg-turbo)
      # SIMD through Debian's nasm, as in Debian's own libjpeg62-turbo.
      build_library "$lib" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
      ;;
    freetype)
      # zlib from the sysroot as well, as Debian's own libfreetype6 does:
      # FreeType 2.12's internal copy of zlib (what FT_DISABLE_ZLIB=ON
      # selects) defines zlib's public functions, so a static link with
      # libpng's zlib fails on duplicate symbols.
      build_library "$lib" \
        -DBUILD_SHARED_LIBS=OFF \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
      ;;
  esac
done

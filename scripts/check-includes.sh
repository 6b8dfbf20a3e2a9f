#!/usr/bin/env bash
# Checks that includes point one way: each folder of the program includes its
# own headers and those of the floors below it, never one above; and only
# platform/ includes Qt, Win32, libpng, libjpeg, FreeType, fontconfig or OS
# headers; and none includes the standard library's threads. Prints every
# include that breaks the rule; exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders it may include from (itself first).
declare -A may=(
  [platform]="platform"
  [state]="state platform"
  [entries]="entries state platform"
  [track]="track state platform"
  [game]="game state platform"
  [reports]="reports state platform"
  [app]="app entries track game reports state platform"
  [batch]="batch app entries track game reports state platform"
  [season]="season batch app entries track game reports state platform"
)
# The program runs on one thread: no folder includes the standard library's
# threads, atomics or futures.
one_thread='^#include <(thread|atomic|future|stop_token|barrier|latch|semaphore)>'
# System headers that belong to platform/ alone.
platform_only='^#include <(Q[A-Za-z]*|png\.h|pngconf\.h|jpeglib\.h|jerror\.h|zlib\.h|ft2build\.h|fontconfig/.*|windows\.h|win[a-z0-9]*\.h|shlobj\.h|shobjidl\.h|shellapi\.h|objbase\.h|ole2\.h|commctrl\.h|unistd\.h|dirent\.h|fcntl\.h|sys/.*)>'

bad=0
for folder in "${!may[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      target=$(sed -n 's|^#include "\([^/"]*\)/.*"|\1|p' <<< "$line")
      if [ -n "$target" ] && [[ " ${may[$folder]} " != *" $target "* ]]; then
        echo "$file: $line (a $folder file may include only: ${may[$folder]})"
        bad=1
      fi
      if grep -Eq "$one_thread" <<< "$line"; then
        echo "$file: $line (the program runs on one thread)"
        bad=1
      fi
      if [ "$folder" != platform ] && grep -Eq "$platform_only" <<< "$line"; then
        echo "$file: $line (only platform/ includes toolkit, codec and OS headers)"
        bad=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" | sed 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*/#include /')
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done
if [ "$bad" -ne 0 ]; then
  echo "check-includes: includes that point upward or out of their floor" >&2
  exit 1
fi
echo "check-includes: every include points down"

#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a player's desktop would use: the program runs from
# there on the assets installed with it (an installed image taken away stops it, naming that image; all of
# them taken away stop it too), the menu
# entry is valid and the icon it names is in place.
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/tumbra" ] || fail "no program at bin/tumbra"
for size in 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/tumbra.png"
  [ -f "$icon" ] || fail "no icon at ${icon#"$prefix/"}"
done
entry="$prefix/share/applications/tumbra.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=tumbra' "$entry" || fail "the desktop entry does not start tumbra"
grep -qx 'Icon=tumbra' "$entry" || fail "the desktop entry does not name the icon"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"

data=$(mktemp -d)
trap 'rm -rf "$prefix" "$data"' EXIT
(cd / && "$prefix/bin/tumbra" --headless --frames 60 --data-dir "$data") >/dev/null ||
  fail "the installed program does not run"
rm "$prefix/share/tumbra/assets/images/bg1.jpg"
if out=$(cd / && "$prefix/bin/tumbra" --headless --frames 60 --data-dir "$data" 2>&1); then
  fail "the installed program ran without its installed bg1.jpg: it reads its assets from elsewhere"
fi
grep -q "$prefix/share/tumbra/assets" <<<"$out" || fail "the missing image's message names no installed folder: $out"
# With no installed assets at all it stops too: it knows no other place, such as the tree it was built from.
rm -rf "$prefix/share/tumbra/assets"
if out=$(cd / && "$prefix/bin/tumbra" --headless --frames 60 --data-dir "$data" 2>&1); then
  fail "the installed program ran without its installed assets: it reads them from elsewhere"
fi
echo "install check: passed"

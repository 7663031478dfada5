#!/usr/bin/env bash
# Opens the program's window on a 1280x800 X server with a real window manager (Xvfb and openbox) at screen
# sizes larger than the desktop, and checks that the window with its whole frame lies on the screen. Skipped
# (status 77) where Xvfb, openbox, xdotool or xwininfo are not installed.
set -euo pipefail
program=$1
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "window frame check: skipped, $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window frame check: $*" >&2; exit 1; }

# A display number of its own: the server picks a free one and writes it.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" display || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

check() {
  local label=$1
  shift
  "$program" --data-dir "$work/data" --frames 100000 "$@" >"$work/run.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --name Tumbra 2>/dev/null | head -1 || true)
    [ -n "$window" ] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$label: no window ($(cat "$work/run.log"))"
  sleep 1  # the program's own refit, once the frame is known
  local info x y w h
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  local extents left right top bottom
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "window frame check: $label: client ${w}x$h at $x,$y, frame $left $right $top $bottom"
  ((top > 0)) || fail "$label: the window manager gave no frame"
  ((x - left >= 0 && y - top >= 0)) || fail "$label: the frame runs off the top or left of the screen"
  ((x + w + right <= 1280 && y + h + bottom <= 800)) ||
    fail "$label: the frame runs off the screen: its bottom right at $((x + w + right)),$((y + h + bottom))"
}

check "iPad 2048x1536" --device iPad --screen 2048x1536
check "1280x800, the desktop's own size" --screen 1280x800
echo "window frame check: passed"

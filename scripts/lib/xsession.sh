# Sourced by the scripts that drive lintor's review window on a virtual X display of their own:
#   source scripts/lib/xsession.sh NAME   (with $lintor set; NAME heads the script's messages)
# Exits 77 when Xvfb, xdotool or xclip is missing. Starts Xvfb on screen_w x screen_h and sets
# DISPLAY, a fresh TMPDIR inside $work and the review window's title; gives check and
# find_window; on exit ends $lintor_pid and Xvfb and removes $work.
for tool in Xvfb xdotool xclip; do
  if ! command -v "$tool" >/dev/null; then
    echo "$1: $tool is missing (scripts/setup installs it); skipped"
    exit 77
  fi
done
[ -x "$lintor" ] || { echo "$1: $lintor not built" >&2; exit 1; }

work=$(mktemp -d)
screen_w=1280
screen_h=800
xvfb_pid=
lintor_pid=
cleanup() {
  [ -n "$lintor_pid" ] && kill "$lintor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb names the number it took.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$1: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
unset LINTOR_REVIEW QT_QPA_PLATFORM WAYLAND_DISPLAY
title="Kelvo Lintor Spell Checker (German-Germany)"

failures=0
check() { # check DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}
find_window() { # find_window TITLE: the window's id, waiting up to 10 s
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --name "^${1//[()]/.}\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

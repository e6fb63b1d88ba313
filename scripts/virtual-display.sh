#!/usr/bin/env bash
# Runs a command on a virtual screen of its own, for machines with no
# display:   scripts/virtual-display.sh ./tamblo [arguments]
#
# The X server runs in a session of its own, so Ctrl+C at the terminal
# reaches only the command: the game closes its window and quits, and the
# server is stopped after it. (With the server in the terminal's process
# group, Ctrl+C ends it too, often before the game, whose X library then
# reports the lost connection as a fatal error.)
#
# Clients need the session's cookie, kept in a private temporary file, so
# other local users cannot connect to the screen.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tamblo-display.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

export XAUTHORITY="$dir/Xauthority"
cookie=$(mcookie)
# The server reads every cookie of its file at start, whatever display the
# entry names; the entry for the real display number is added once known.
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null

: >"$dir/display"
# Started in the background of this script, the server is not a process
# group leader, so setsid gives it a session without forking: $! is its id.
setsid Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -auth "$XAUTHORITY" \
  3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!

display=
for _ in $(seq 100); do
  display=$(tr -dc '0-9' <"$dir/display")
  [ -n "$display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "error: the virtual screen (Xvfb) did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
export DISPLAY=":$display"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

status=0
"$@" || status=$?
exit "$status"

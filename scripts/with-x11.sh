#!/usr/bin/env bash
# Runs a command inside a private X server with a window manager, so that tests of typing, hot keys
# and the active window see a real desktop. The server and the window manager end with the command.
set -euo pipefail

display_number=99
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"

# Only the socket file: an abstract socket is shared by every root on the machine, so a second private
# server of the same number elsewhere would take this one's clients.
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -nolisten local >/dev/null 2>&1 &
server=$!
cleanup() {
    [ -n "${window_manager:-}" ] && kill "$window_manager" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display_number" ] && break
    sleep 0.1
done
openbox >/dev/null 2>&1 &
window_manager=$!
# Windows mapped before the manager is ready may never be exposed: wait until it answers for the desktop.
for _ in $(seq 100); do
    xdotool get_desktop >/dev/null 2>&1 && break
    sleep 0.05
done

"$@"

#!/bin/sh
# Runs a command in a throw-away home on a private D-Bus session with a new, unlocked keyring,
# so tests never touch the user's own keyring. With --no-bus first, the command runs with no
# session bus at all instead.
set -eu
no_bus=false
if [ "${1:-}" = "--no-bus" ]; then
  no_bus=true
  shift
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/vantile-keyring-XXXXXX")
mkdir -m 700 "$home/run"
status=0
if $no_bus; then
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" "$@" || status=$?
else
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    dbus-run-session -- sh -c '
      printf "clave-de-prueba" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      exec "$@"' sh "$@" || status=$?
fi
rm -rf "$home"
exit "$status"

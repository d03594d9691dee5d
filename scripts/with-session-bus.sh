#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked, throwaway Secret Service
# (gnome-keyring), so that tests never see the user's own keyring.
set -euo pipefail

if [ "${VTL_IN_SESSION_BUS:-}" != 1 ]; then
    export VTL_IN_SESSION_BUS=1
    runtime="$(mktemp -d /tmp/vtl-runtime.XXXXXX)"
    chmod 700 "$runtime"
    set +e
    HOME="$runtime/home" XDG_RUNTIME_DIR="$runtime" dbus-run-session -- "$0" "$@"
    status=$?
    set -e
    rm -rf "$runtime"
    exit $status
fi

mkdir -p "$HOME"
printf 'vtl-test-keyring\n' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
        break
    fi
    sleep 0.05
done
set +e
"$@"
status=$?
set -e
kill "$keyring" 2>/dev/null || true
exit $status

#!/usr/bin/env bash
# Starts vantrel with a fresh HOME on a virtual display, waits for its main window, saves a
# picture of it and expects a clean exit after the close request. How fast the window shows is
# printed, not judged: a busy machine decides that. Further arguments go to vantrel
# (a script file opens in a script window).
#   xvfb-start.sh VANTREL SCREENSHOT [ARGUMENTS...]
set -euo pipefail
program="$1"
screenshot="$2"
shift 2
home="$(mktemp -d /tmp/vtl-xvfb.XXXXXX)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
rm -f "$screenshot"

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
       XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
       ODBCINI="$home/.odbc.ini" ODBCSYSINI="$home" VTL_SELFTEST_SCREENSHOT="$screenshot"
unset QT_QPA_PLATFORM
touch "$home/.odbc.ini" "$home/odbc.ini" "$home/odbcinst.ini"

set +e
output="$(timeout 120 dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@" 2>"$home/stderr")"
status=$?
set -e
echo "$output"
if [ $status -ne 0 ]; then
    echo "vantrel ended with status $status" >&2
    cat "$home/stderr" >&2
    exit 1
fi
shown="$(sed -n 's/^shown after \([0-9]*\) ms$/\1/p' <<<"$output")"
if [ -z "$shown" ]; then
    echo "the main window never showed" >&2
    exit 1
fi
if [ ! -s "$screenshot" ]; then
    echo "no screenshot in $screenshot" >&2
    exit 1
fi
# A fresh start leaves its configuration folder behind.
[ -d "$home/.config/VTL" ] || { echo "no configuration folder" >&2; exit 1; }
echo "screenshot: $screenshot"

#!/usr/bin/env bash
# Installs what is missing, builds when needed, then starts Vantrel.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

vtl_ensure_packages
vtl_build build

vtl_log "Vantrel is built in build/bin."

# With a display: the desktop program, with the demo script open when there is one.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    demo_script="${VTL_DEMO_SCRIPT:-demo/demo.vtlql}"
    args=()
    [ -f "$demo_script" ] && args+=("$demo_script")
    exec build/bin/vantrel "${args[@]}"
fi

echo "Noch nicht fertig: die Arbeitsoberfläche (vantrel) und der Skript-Interpreter (vtlsl) sind noch nicht eingebaut."
echo "Bisher gibt es die Bibliotheken und die Tests: ./test.sh"

#!/usr/bin/env bash
# Installs what is missing, builds when needed, prepares the demo data source and starts Vantrel:
# the workbench with a display, otherwise the demo script headless with vtlsl.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

vtl_ensure_packages
# The program, the headless runner and the plug-in; the tests and benchmarks are ./test.sh's.
vtl_build_targets build vantrel vtlsl VTLPTextExport
demo_script="$(scripts/demo-setup.sh)"

# With a display: the desktop program with the demo script open (it connects to the demo itself).
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/vantrel "$demo_script"
fi

vtl_log "Kein Bildschirm: das Demo-Skript läuft mit vtlsl"
status=0
build/bin/vtlsl --dsn VantrelDemo "$demo_script" || status=$?
echo
echo "Die Arbeitsoberfläche öffnen Sie auf einem Desktop mit ./run.sh (oder build/bin/vantrel);"
echo "das Demo-Skript liegt in $demo_script, die Datenquelle heißt 'VantrelDemo'."
exit $status

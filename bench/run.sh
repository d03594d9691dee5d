#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures beside a reference measured in the same run.
#   bench/run.sh [name...]     (names: splitter, and those the other benchmark scripts add)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
vtl_ensure_packages
vtl_build build

want=("$@")
runs() { [ ${#want[@]} -eq 0 ] || printf '%s\n' "${want[@]}" | grep -qx "$1"; }

if runs splitter; then
    vtl_log "splitter: 20 MB script"
    build/bin/bench_splitter 20
fi

# Benchmarks that need data sources or a server have their own scripts: bench/run-<name>.sh
for script in bench/run-*.sh; do
    [ -e "$script" ] || continue
    name="$(basename "$script" .sh)"; name="${name#run-}"
    if runs "$name"; then
        vtl_log "$name"
        bash "$script"
    fi
done

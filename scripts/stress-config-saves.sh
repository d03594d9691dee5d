#!/usr/bin/env bash
# Saves of the configuration file from several processes at once, on a machine kept busy by
# CPU-bound processes beside them, repeated. By hand only; the regular tests run a short race.
#
#   scripts/stress-config-saves.sh [test_config binary] [rounds] [processes] [saves] [busy processes]
#
# Defaults: build/bin/test_config, 20 rounds of 4 processes saving 300 times each beside 2 busy
# processes. Ends with 0 only when every round kept every save that reported success.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="${1:-$root/build/bin/test_config}"
rounds="${2:-20}"
processes="${3:-4}"
saves="${4:-300}"
busy="${5:-2}"

[ -x "$binary" ] || { echo "no test binary: $binary" >&2; exit 2; }

busy_pids=()
stop_busy() {
    local pid
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
    busy_pids=()
}
trap stop_busy EXIT
for _ in $(seq "$busy"); do
    yes >/dev/null &
    busy_pids+=($!)
done

log="$(mktemp /tmp/vtl-config-stress.XXXXXX)"
failed_rounds=0
total_reported=0
total_lost=0
for round in $(seq "$rounds"); do
    LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen VTL_CONFIG_STRESS="${processes}x${saves}" \
        "$binary" --gtest_filter=ConcurrentSave.StressFromTheEnvironment >"$log" 2>&1
    status=$?
    summary="$(grep -E '^saves: ' "$log" | tail -n 1)"
    reported="$(sed -nE 's/^saves: ([0-9]+) reported success, ([0-9]+) of them lost$/\1/p' <<<"$summary")"
    lost="$(sed -nE 's/^saves: ([0-9]+) reported success, ([0-9]+) of them lost$/\2/p' <<<"$summary")"
    total_reported=$((total_reported + ${reported:-0}))
    total_lost=$((total_lost + ${lost:-0}))
    if [ "$status" -ne 0 ] || [ -z "$summary" ]; then
        failed_rounds=$((failed_rounds + 1))
        echo "round $round: FAILED (${summary:-no figures})"
        grep -E '^saver [0-9]+:' "$log" | sed 's/^/    /'
    else
        echo "round $round: ok ($summary)"
    fi
done
rm -f "$log"

echo "$rounds rounds of $processes processes x $saves saves beside $busy busy processes:"
echo "  $failed_rounds rounds failed, $total_reported saves reported success, $total_lost of them lost"
[ "$failed_rounds" -eq 0 ]

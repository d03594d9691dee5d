#!/usr/bin/env bash
# A script window's answer while its statement works in the SQLite driver, against the same window
# idle just before (each round one process, offscreen). Called by bench/run.sh (latency or all);
# expects a build.
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 7), VTL_BENCH_LATENCY_MS (default 1000).
set -euo pipefail
cd "$(dirname "$0")/.."

bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-7}"
ms="${VTL_BENCH_LATENCY_MS:-1000}"

source bench/functions.sh

work="$(mktemp -d /tmp/vtl-bench-latency.XXXXXX)"
trap "rm -rf '$work'" EXIT
mkdir -p "$work/etc" "$work/home"
printf '[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n' >"$work/etc/odbcinst.ini"
: >"$work/etc/odbc.ini"
: >"$work/home/.odbc.ini"
chmod 700 "$work/home"
export ODBCSYSINI="$work/etc" ODBCINI="$work/home/.odbc.ini" HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/home"

connect="DRIVER=SQLite3;Database=$work/latency.db"
# Works for minutes before its one row, on the run's thread.
sql="WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) SELECT count(*) FROM c"

idle90=() run90=() idle50=() run50=() runmax=() ratio90=()
for ((i = 0; i < rounds; i++)); do
    line="$("$bin/bench_run_latency" "$connect" "$sql" "$ms")"
    idle90+=("$(field idle_p90 "$line")"); run90+=("$(field run_p90 "$line")")
    idle50+=("$(field idle_median "$line")"); run50+=("$(field run_median "$line")")
    runmax+=("$(field run_max "$line")")
    ratio90+=("$(ratio "$(field run_p90 "$line")" "$(field idle_p90 "$line")")")
done
echo "| rounds | tick gap idle, median / 90 % | tick gap during the statement, median / 90 % / longest | **during / idle, 90 % (median of the rounds)** | worst round |"
echo "|---|---|---|---|---|"
printf '| %s | %s / %s ms | %s / %s / %s ms | **%s** | %s |\n' "$rounds" \
    "$(printf '%s\n' "${idle50[@]}" | median)" "$(printf '%s\n' "${idle90[@]}" | median)" \
    "$(printf '%s\n' "${run50[@]}" | median)" "$(printf '%s\n' "${run90[@]}" | median)" \
    "$(printf '%s\n' "${runmax[@]}" | median)" "$(printf '%s\n' "${ratio90[@]}" | median)" \
    "$(printf '%s\n' "${ratio90[@]}" | sort -g | tail -n 1)"

#!/usr/bin/env bash
# The program's window while a script's CONNECT opens a PostgreSQL data source with a catalog of
# many tables, against the same window idle just before (each round one process, offscreen, a
# throwaway server), the catalog read beside the window and, for comparison, on its thread as
# before. Called by bench/run.sh (connect or all); expects a build.
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 7), VTL_BENCH_TABLES (default 5000).
set -euo pipefail
cd "$(dirname "$0")/.."

bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-7}"
tables="${VTL_BENCH_TABLES:-5000}"

source scripts/common.sh
source bench/functions.sh

work="$(mktemp -d /tmp/vtl-bench-connect.XXXXXX)"
pg_dir="$(mktemp -d /tmp/vtl-bench-connect-pg.XXXXXX)"
trap "scripts/pg-throwaway.sh stop '$pg_dir'; rm -rf '$work'" EXIT
eval "$(scripts/pg-throwaway.sh start "$pg_dir")"
# The program passes its own login, which outranks the odbc.ini entry's, and a password only when it
# is to save it: the data source goes through the server's socket, where the user needs none.
export VTL_PG_USER
mkdir -p "$work/home"
cat >"$work/home/.odbc.ini" <<INI
[BenchPgCatalog]
Driver=PostgreSQL Unicode
Servername=$pg_dir
Port=$VTL_PG_PORT
Database=$VTL_PG_DATABASE
Username=$VTL_PG_USER
INI
chmod 600 "$work/home/.odbc.ini"
chmod 700 "$work/home"
bench_odbc_world "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/home"

vtl_log "Connect: creating $tables tables"
PGPASSWORD="$VTL_PG_PASSWORD" /usr/lib/postgresql/15/bin/psql -q -h "$VTL_PG_HOST" -p "$VTL_PG_PORT" \
    -U "$VTL_PG_USER" -d "$VTL_PG_DATABASE" >/dev/null <<SQL
SELECT format('CREATE TABLE katalog_%s (id INTEGER PRIMARY KEY, name TEXT, betrag NUMERIC(12,2))', i)
FROM generate_series(1, $tables) i \\gexec
SQL

# row LABEL LINES...: one table row over the rounds' output lines.
row() {
    local label="$1"; shift
    local idle90=() p50=() p90=() max=() ms=() ratio90=()
    for line in "$@"; do
        idle90+=("$(field idle_p90 "$line")"); p50+=("$(field connect_median "$line")")
        p90+=("$(field connect_p90 "$line")"); max+=("$(field connect_max "$line")")
        ms+=("$(field connect_ms "$line")")
        ratio90+=("$(ratio "$(field connect_p90 "$line")" "$(field idle_p90 "$line")")")
    done
    printf '| %s | %s | %s ms | %s / %s ms | **%s ms** (worst %s ms) | %s | %s ms |\n' "$label" "$#" \
        "$(printf '%s\n' "${idle90[@]}" | median)" \
        "$(printf '%s\n' "${p50[@]}" | median)" "$(printf '%s\n' "${p90[@]}" | median)" \
        "$(printf '%s\n' "${max[@]}" | median)" "$(printf '%s\n' "${max[@]}" | sort -g | tail -n 1)" \
        "$(printf '%s\n' "${ratio90[@]}" | median)" "$(printf '%s\n' "${ms[@]}" | median)"
}

aside=() here=()
for ((i = 0; i < rounds; i++)); do
    # A failed connect waits in its error box for a click: bound each round.
    aside+=("$(timeout 300 "$bin/bench_connect_latency" BenchPgCatalog "$tables")")
    here+=("$(timeout 300 "$bin/bench_connect_latency" BenchPgCatalog "$tables" here)")
done
echo "| catalog read | rounds | tick gap idle, 90 % | during the connect, median / 90 % | longest gap (median of the rounds) | during / idle, 90 % | F5 to filled tree |"
echo "|---|---|---|---|---|---|---|"
row "on a worker" "${aside[@]}"
row "on the window's thread (before)" "${here[@]}"

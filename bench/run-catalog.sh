#!/usr/bin/env bash
# The catalog cache reading 5,000 tables against a bare SQLTables loop, on SQLite and PostgreSQL.
# Called by bench/run.sh (catalog or all); expects a build.
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 7), VTL_BENCH_TABLES (default 5000).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-7}"
tables="${VTL_BENCH_TABLES:-5000}"

source bench/functions.sh

work="$(mktemp -d /tmp/vtl-bench-cat.XXXXXX)"
pg_dir="$(mktemp -d /tmp/vtl-bench-cat-pg.XXXXXX)"
trap "scripts/pg-throwaway.sh stop '$pg_dir'; rm -rf '$work'" EXIT
eval "$(scripts/pg-throwaway.sh start "$pg_dir")"
bench_odbc_world "$work"

vtl_log "Catalog: creating $tables tables in SQLite and in PostgreSQL"
for ((i = 1; i <= tables; i++)); do echo "CREATE TABLE bench_table_$i(id INTEGER, name TEXT);"; done \
    | { echo "BEGIN;"; cat; echo "COMMIT;"; } | sqlite3 "$work/catalog.db"
# One table per statement, each in its own transaction: one transaction would run out of locks.
{
    echo "CREATE SCHEMA bench_catalog;"
    for ((i = 1; i <= tables; i++)); do echo "CREATE TABLE bench_catalog.bench_table_$i(id INTEGER, name TEXT);"; done
} | PGPASSWORD="$VTL_PG_PASSWORD" /usr/lib/postgresql/15/bin/psql -q -h "$VTL_PG_HOST" -p "$VTL_PG_PORT" \
    -U "$VTL_PG_USER" -d "$VTL_PG_DATABASE" >/dev/null

# row LABEL CONNECT [SCHEMA]: reference, first read and second read alternately; medians.
row() {
    local label="$1" connect="$2" schema="${3:-}"
    local ref_wall=() ref_cpu=() first_wall=() first_cpu=() again_wall=() again_cpu=() line rows=""
    for ((r = 0; r < rounds; r++)); do
        line="$("$bin/bench_catalog" "$connect" reference "$schema")"
        ref_wall+=("$(field seconds "$line")"); ref_cpu+=("$(field cpu "$line")"); rows="$(field rows "$line")"
        line="$("$bin/bench_catalog" "$connect" cache "$schema")"
        [ "$(field rows "$line")" = "$rows" ] || { echo "$label: the cache holds $(field rows "$line") tables, SQLTables gave $rows" >&2; exit 1; }
        first_wall+=("$(field seconds "$line")"); first_cpu+=("$(field cpu "$line")")
        line="$("$bin/bench_catalog" "$connect" recache "$schema")"
        again_wall+=("$(field seconds "$line")"); again_cpu+=("$(field cpu "$line")")
    done
    local rw fw aw rc fc ac
    rw="$(printf '%s\n' "${ref_wall[@]}" | median)"; rc="$(printf '%s\n' "${ref_cpu[@]}" | median)"
    fw="$(printf '%s\n' "${first_wall[@]}" | median)"; fc="$(printf '%s\n' "${first_cpu[@]}" | median)"
    aw="$(printf '%s\n' "${again_wall[@]}" | median)"; ac="$(printf '%s\n' "${again_cpu[@]}" | median)"
    printf '| %s | %s | %s s | %s s | **%s** | %s | %s s | %s | %s |\n' "$label" "$rows" "$rw" "$fw" \
        "$(ratio "$fw" "$rw")" "$(ratio "$fc" "$rc")" "$aw" "$(ratio "$aw" "$rw")" "$(ratio "$ac" "$rc")"
}

vtl_log "Catalog cache against the bare SQLTables loop, $rounds rounds each, alternately (medians)"
echo "| source | tables | bare loop wall | first read wall | first read / loop, wall | first read / loop, CPU | second read wall | second read / loop, wall | second read / loop, CPU |"
echo "|---|---|---|---|---|---|---|---|---|"
row "SQLite" "DRIVER=SQLite3;Database=$work/catalog.db"
# The same with a heap whose pages were touched before: what the code costs without the kernel's
# first touch of the memory that the cache keeps (expensive on virtual machines).
export VTL_BENCH_WARM_HEAP=1
row "SQLite, warm heap" "DRIVER=SQLite3;Database=$work/catalog.db"
unset VTL_BENCH_WARM_HEAP
row "PostgreSQL" "DRIVER=PostgreSQL Unicode;Servername=$VTL_PG_HOST;Port=$VTL_PG_PORT;Database=$VTL_PG_DATABASE;UID=$VTL_PG_USER;PWD=$VTL_PG_PASSWORD" bench_catalog

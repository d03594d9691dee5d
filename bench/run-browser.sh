#!/usr/bin/env bash
# The schema browser's tree filled from 5,000 SQLite tables, against the catalog cache's own read.
# Called by bench/run.sh (browser or all); expects a build.
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 7), VTL_BENCH_TABLES (default 5000).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-7}"
tables="${VTL_BENCH_TABLES:-5000}"

source bench/functions.sh

work="$(mktemp -d /tmp/vtl-bench-browser.XXXXXX)"
trap "rm -rf '$work'" EXIT
mkdir -p "$work/etc" "$work/home"
printf '[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n' >"$work/etc/odbcinst.ini"
: >"$work/etc/odbc.ini"
: >"$work/home/.odbc.ini"
export ODBCSYSINI="$work/etc" ODBCINI="$work/home/.odbc.ini" HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/home"
chmod 700 "$work/home"

vtl_log "Browser: creating $tables tables in SQLite"
for ((i = 1; i <= tables; i++)); do echo "CREATE TABLE bench_table_$i(id INTEGER, name TEXT);"; done \
    | { echo "BEGIN;"; cat; echo "COMMIT;"; } | sqlite3 "$work/catalog.db"
connect="DRIVER=SQLite3;Database=$work/catalog.db"

cache_wall=() tree_wall=() cache_cpu=() tree_cpu=()
for ((r = 0; r < rounds; r++)); do
    line="$("$bin/bench_browser" "$connect" cache)"
    cache_wall+=("$(field seconds "$line")"); cache_cpu+=("$(field cpu "$line")")
    line="$("$bin/bench_browser" "$connect" tree)"
    [ "$(field rows "$line")" = "$tables" ] || { echo "the tree holds $(field rows "$line") tables of $tables" >&2; exit 1; }
    tree_wall+=("$(field seconds "$line")"); tree_cpu+=("$(field cpu "$line")")
done
cw="$(printf '%s\n' "${cache_wall[@]}" | median)"; cc="$(printf '%s\n' "${cache_cpu[@]}" | median)"
tw="$(printf '%s\n' "${tree_wall[@]}" | median)"; tc="$(printf '%s\n' "${tree_cpu[@]}" | median)"
vtl_log "Schema browser tree against the cache's own read, $rounds rounds each, alternately (medians)"
echo "| source | tables | cache read wall | cache read and tree wall | tree / cache, wall | tree / cache, CPU |"
echo "|---|---|---|---|---|---|"
printf '| SQLite | %s | %s s | %s s | **%s** | %s |\n' "$tables" "$cw" "$tw" "$(ratio "$tw" "$cw")" "$(ratio "$tc" "$cc")"

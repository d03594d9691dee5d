#!/usr/bin/env bash
# What the programs' heap tuning (TuneProgramHeap: a 64 MB reserve in huge pages, no trimming)
# costs in resident memory and gains in time, as whole processes: each workload alternately with
# the tuning and with VTL_NO_HEAP_TUNING=1; medians of wall and processor time, peak resident set.
#   Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 5),
#                VTL_BENCH_ROWS (default 200000), VTL_BENCH_TABLES (default 5000)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${VTL_BUILD_DIR:-build}/bin" && pwd)"
rounds="${VTL_BENCH_ROUNDS:-5}"
rows="${VTL_BENCH_ROWS:-200000}"
tables="${VTL_BENCH_TABLES:-5000}"
work="$(mktemp -d /tmp/vtl-bench-heap.XXXXXX)"
trap 'rm -rf "$work"' EXIT
source bench/functions.sh

mkdir -p "$work/etc" "$work/home"
printf '[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n' > "$work/etc/odbcinst.ini"
: > "$work/etc/odbc.ini"
printf '[BenchHeap]\nDriver=SQLite3\nDatabase=%s\nStepAPI=1\n' "$work/rows.db" > "$work/home/.odbc.ini"
export ODBCSYSINI="$work/etc" ODBCINI="$work/home/.odbc.ini" HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8
sqlite3 "$work/rows.db" <<SQL
CREATE TABLE bench(id INTEGER, name TEXT, amount REAL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
INSERT INTO bench SELECT i, 'Kunde ' || i || ' Müller', i * 1.25 FROM n;
SQL
for ((i = 1; i <= tables; i++)); do echo "CREATE TABLE bench_table_$i(id INTEGER, name TEXT);"; done \
    | { echo "BEGIN;"; cat; echo "COMMIT;"; } | sqlite3 "$work/catalog.db"
echo "MESSAGE hallo;" > "$work/message.vtlql"
echo "GRIDVIEW MAXROWS 0; SELECT id, name, amount FROM bench;" > "$work/query.vtlql"

# row LABEL COMMAND...: the command alternately with and without the tuning
row() {
    local label="$1"; shift
    local on_wall=() on_cpu=() on_rss=() off_wall=() off_cpu=() off_rss=() line
    for ((r = 0; r < rounds; r++)); do
        line="$(env -u VTL_NO_HEAP_TUNING "$bin/bench_measure" "$@" 2>/dev/null | tail -n 1)"
        on_wall+=("$(field seconds "$line")"); on_cpu+=("$(field cpu "$line")"); on_rss+=("$(field peak_kib "$line")")
        line="$(VTL_NO_HEAP_TUNING=1 "$bin/bench_measure" "$@" 2>/dev/null | tail -n 1)"
        off_wall+=("$(field seconds "$line")"); off_cpu+=("$(field cpu "$line")"); off_rss+=("$(field peak_kib "$line")")
    done
    local ow oc orss fw fc frss
    ow="$(printf '%s\n' "${on_wall[@]}" | median)"; oc="$(printf '%s\n' "${on_cpu[@]}" | median)"
    orss="$(printf '%s\n' "${on_rss[@]}" | median)"
    fw="$(printf '%s\n' "${off_wall[@]}" | median)"; fc="$(printf '%s\n' "${off_cpu[@]}" | median)"
    frss="$(printf '%s\n' "${off_rss[@]}" | median)"
    printf '| %s | %s KiB | %s KiB | **%s** | %s s | %s s | **%s** | %s |\n' "$label" "$frss" "$orss" "$(ratio "$orss" "$frss")" \
        "$fw" "$ow" "$(ratio "$ow" "$fw")" "$(ratio "$oc" "$fc")"
}

echo "| workload | peak RSS untuned | peak RSS tuned | tuned / untuned RSS | wall untuned | wall tuned | tuned / untuned wall | tuned / untuned CPU |"
echo "|---|---|---|---|---|---|---|---|"
row "vtlsl, one MESSAGE" "$bin/vtlsl" "$work/message.vtlql"
row "vtlsl, $rows rows as CSV" sh -c "'$bin/vtlsl' --output csv --dsn BenchHeap '$work/query.vtlql' > /dev/null"
row "bench_catalog, first read of $tables SQLite tables" "$bin/bench_catalog" "DRIVER=SQLite3;Database=$work/catalog.db" cache
if [ -x "$bin/vantrel" ]; then
    row "vantrel, start to the first window (offscreen)" env QT_QPA_PLATFORM=offscreen \
        VTL_SELFTEST_SCREENSHOT="$work/shot.png" "$bin/vantrel" -noregistry
fi

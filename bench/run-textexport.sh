#!/usr/bin/env bash
# The text export plug-in against a plain ODBC program that fetches the same rows with SQLGetData
# per cell and writes the same bytes: both as whole processes (connect included), alternately,
# and the two files must be equal byte for byte. Peak memory of vtlsl is measured again on a tenth
# of the rows to show that it does not grow with the result.
# Called by bench/run.sh (VTL_BUILD_DIR, VTL_BENCH_ROUNDS, VTL_BENCH_SQLITE_ROWS).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bin="$(cd "${VTL_BUILD_DIR:-build}/bin" && pwd)"
rounds="${VTL_BENCH_ROUNDS:-7}"
rows="${VTL_BENCH_SQLITE_ROWS:-1000000}"
work="$(mktemp -d /tmp/vtl-bench-textexport.XXXXXX)"
trap "rm -rf '$work'" EXIT

source bench/functions.sh
# Its programs may print several lines with a field: the last counts.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2" | tail -n 1; }

vtl_log "Text export: preparing $rows SQLite rows"
mkdir -p "$work/home" "$work/config"
cat >"$work/home/.odbc.ini" <<INI
[BenchSqlite]
Driver=SQLite3
Database=$work/bench.db
StepAPI=1
INI
bench_odbc_world "$work"

bench_sqlite_table "$work/bench.db" "$rows"

sql="SELECT id, name, city, amount, stamp FROM bench"
# script FILE SQL ENCODING
script() {
    printf 'GRIDVIEW OFF;\nTEXTEXPORT ON;\nTEXTEXPORT ENCODING %s;\nTEXTEXPORT FILENAME %s;\n%s;\n' "$3" "$1" "$2" \
        >"$work/script.vtlql"
}
plugin_run() {
    "$bin/bench_measure" "$bin/vtlsl" --dsn BenchSqlite --config-dir "$work/config" --plugin "$bin/VTLPTextExport.so" \
        --output none "$work/script.vtlql"
}

echo "| encoding | rows | file | reference wall (median) | vtlsl + plug-in wall (median) | ratio, median wall | best wall | median CPU | best CPU | reference peak | vtlsl peak, 1/10 of the rows | vtlsl peak, all rows |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
for encoding in LATIN1 UTF8; do
    vtl_log "Text export: $encoding, $rounds rounds"
    ref_args=()
    [ "$encoding" = UTF8 ] && ref_args=(utf8)
    script "$work/plugin.csv" "$sql" "$encoding"
    ref_wall=() plg_wall=() ref_cpu=() plg_cpu=()
    for ((i = 0; i < rounds; i++)); do
        ref_line="$("$bin/bench_measure" "$bin/bench_textexport_reference" "DSN=BenchSqlite" "$sql" "$work/reference.csv" \
            "${ref_args[@]}")"
        plg_line="$(plugin_run)"
        ref_wall+=("$(field seconds "$ref_line")")
        plg_wall+=("$(field seconds "$plg_line")")
        ref_cpu+=("$(field cpu "$ref_line")")
        plg_cpu+=("$(field cpu "$plg_line")")
    done
    if ! cmp -s "$work/reference.csv" "$work/plugin.csv"; then
        echo "text export ($encoding): the plug-in's file differs from the reference's:" >&2
        cmp "$work/reference.csv" "$work/plugin.csv" >&2 || true
        exit 1
    fi
    script "$work/small.csv" "$sql LIMIT $((rows / 10))" "$encoding"
    small_line="$(plugin_run)"

    rw="$(printf '%s\n' "${ref_wall[@]}" | median)"
    pw="$(printf '%s\n' "${plg_wall[@]}" | median)"
    rc="$(printf '%s\n' "${ref_cpu[@]}" | median)"
    pc="$(printf '%s\n' "${plg_cpu[@]}" | median)"
    printf '| %s | %s | %s bytes | %s s | %s s | **%s** | %s | %s | %s | %s KiB | %s KiB | %s KiB |\n' \
        "$encoding" "$(field rows "$ref_line")" "$(field bytes "$ref_line")" "$rw" "$pw" "$(ratio "$pw" "$rw")" \
        "$(ratio "$(printf '%s\n' "${plg_wall[@]}" | best)" "$(printf '%s\n' "${ref_wall[@]}" | best)")" \
        "$(ratio "$pc" "$rc")" \
        "$(ratio "$(printf '%s\n' "${plg_cpu[@]}" | best)" "$(printf '%s\n' "${ref_cpu[@]}" | best)")" \
        "$(field peak_kib "$ref_line")" "$(field peak_kib "$small_line")" "$(field peak_kib "$plg_line")"
done

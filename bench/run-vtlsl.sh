#!/usr/bin/env bash
# vtlsl as a pipeline tool: `vtlsl -o csv` over rows x 5 columns against a plain ODBC loop that
# fetches the same rows with SQLGetData per cell and writes them through stdio (the text export's
# reference), against `sqlite3 -csv`, `psql --csv` and `mariadb --batch` on the same table, JSON
# against CSV; then the peak resident memory of every format for 1/10 of the big row count and for
# all of it, on the data sources as users have them: SQLite as the program writes a new one
# (StepAPI=0), PostgreSQL with the driver's defaults (no UseDeclareFetch), MariaDB with the driver's
# defaults. The loop reads MariaDB's cells as narrow (UTF-8) text, as vtlsl does there; its wide
# text costs that driver several times more.
# Called by bench/run.sh (VTL_BUILD_DIR, VTL_BENCH_ROUNDS); VTL_BENCH_VTLSL_ROWS (default 1000000),
# VTL_BENCH_VTLSL_BIG_ROWS (default 5000000), VTL_BENCH_VTLSL_MEMORY=0 leaves the memory table out.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bin="$(cd "${VTL_BUILD_DIR:-build}/bin" && pwd)"
rounds="${VTL_BENCH_ROUNDS:-5}"
rows="${VTL_BENCH_VTLSL_ROWS:-1000000}"
big="${VTL_BENCH_VTLSL_BIG_ROWS:-5000000}"
work="$(mktemp -d /tmp/vtl-bench-vtlsl.XXXXXX)"
pg_dir="$(mktemp -d /tmp/vtl-bench-vtlsl-pg.XXXXXX)"
my_dir="$(mktemp -d /tmp/vtl-bench-vtlsl-my.XXXXXX)"
trap "scripts/pg-throwaway.sh stop '$pg_dir' >/dev/null 2>&1 || true; scripts/mariadb-throwaway.sh stop '$my_dir' >/dev/null 2>&1 || true; rm -rf '$work'" EXIT

source bench/functions.sh
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2" | tail -n 1; }

vtl_log "vtlsl: preparing $rows rows in SQLite, PostgreSQL and MariaDB"
eval "$(scripts/pg-throwaway.sh start "$pg_dir")"
eval "$(scripts/mariadb-throwaway.sh start "$my_dir")"
mkdir -p "$work/home" "$work/config"
cat >"$work/home/.odbc.ini" <<INI
[BenchSqlite]
Driver=SQLite3
Database=$work/bench.db
StepAPI=0
[BenchPg]
Driver=PostgreSQL Unicode
Servername=$VTL_PG_HOST
Port=$VTL_PG_PORT
Database=$VTL_PG_DATABASE
[BenchMy]
Driver=MariaDB
Server=$VTL_MY_HOST
Port=$VTL_MY_PORT
Database=$VTL_MY_DATABASE
INI
bench_odbc_world "$work"
export PGPASSWORD="$VTL_PG_PASSWORD"
# vtlsl takes the login of the source it runs on from VTL_UID and VTL_PWD.
login() { case "$1" in BenchMy) export VTL_UID="$VTL_MY_USER" VTL_PWD="$VTL_MY_PASSWORD" ;;
                       *) export VTL_UID="$VTL_PG_USER" VTL_PWD="$VTL_PG_PASSWORD" ;; esac; }

bench_sqlite_table "$work/bench.db" "$rows"
bench_pg_table "$rows"
bench_my_table "$rows"

sql="SELECT id, name, city, amount, stamp FROM bench"
measure() { "$bin/bench_measure" "$@"; }
vtlsl_() { local dsn="$1" format="$2" query="$3" out="$4"
    login "$dsn"
    measure "$bin/vtlsl" -d "$dsn" --config-dir "$work/config" -q -o "$format" --max-rows 0 -c "$query;" >"$out"; }
median_of() { printf '%s\n' "$@" | median; }

# speed SOURCE DSN REFERENCE-CONNECT REFERENCE-MODE TOOL...: median wall and CPU of each program over
# the rounds, alternately (REFERENCE-MODE: utf8 reads wide text, narrow reads UTF-8 as it comes)
speed() {
    local label="$1" dsn="$2" connect="$3" mode="$4"; shift 4
    local ref_w=() csv_w=() json_w=() tool_w=() ref_c=() csv_c=() json_c=() tool_c=() line
    for ((i = 0; i < rounds; i++)); do
        line="$(measure "$bin/bench_textexport_reference" "$connect" "$sql" "$work/ref.csv" "$mode")"
        ref_w+=("$(field seconds "$line")"); ref_c+=("$(field cpu "$line")")
        vtlsl_ "$dsn" csv "$sql" "$work/vtlsl.csv"
        line="$(tail -n 1 "$work/vtlsl.csv")"
        csv_w+=("$(field seconds "$line")"); csv_c+=("$(field cpu "$line")")
        vtlsl_ "$dsn" json "$sql" "$work/vtlsl.json"
        line="$(tail -n 1 "$work/vtlsl.json")"
        json_w+=("$(field seconds "$line")"); json_c+=("$(field cpu "$line")")
        measure "$@" >"$work/tool.csv"
        line="$(tail -n 1 "$work/tool.csv")"
        tool_w+=("$(field seconds "$line")"); tool_c+=("$(field cpu "$line")")
    done
    local lines
    lines="$(($(wc -l <"$work/vtlsl.csv") - 1))"
    [ "$lines" = "$((rows + 1))" ] || { echo "$label: vtlsl wrote $lines lines, not $((rows + 1))" >&2; exit 1; }
    local rw cw jw tw rc cc jc tc
    rw="$(median_of "${ref_w[@]}")" cw="$(median_of "${csv_w[@]}")" jw="$(median_of "${json_w[@]}")" tw="$(median_of "${tool_w[@]}")"
    rc="$(median_of "${ref_c[@]}")" cc="$(median_of "${csv_c[@]}")" jc="$(median_of "${json_c[@]}")" tc="$(median_of "${tool_c[@]}")"
    printf '| %s | %s | %s s | %s s | %s s | %s s | **%s** (CPU %s) | **%s** (CPU %s) | **%s** (CPU %s) |\n' "$label" "$rows" \
        "$rw" "$cw" "$jw" "$tw" "$(ratio "$cw" "$rw")" "$(ratio "$cc" "$rc")" "$(ratio "$cw" "$tw")" "$(ratio "$cc" "$tc")" \
        "$(ratio "$jw" "$cw")" "$(ratio "$jc" "$cc")"
}

vtl_log "vtlsl: speed, $rounds rounds each, alternately"
echo "| source | rows | bare ODBC loop (median wall) | vtlsl -o csv | vtlsl -o json | sqlite3 -csv / psql --csv / mariadb --batch | csv / bare loop | csv / client | json / csv |"
echo "|---|---|---|---|---|---|---|---|---|"
speed "SQLite (DSN StepAPI=0)" BenchSqlite "DRIVER=SQLite3;Database=$work/bench.db;StepAPI=1" utf8 \
    sqlite3 -csv -header "$work/bench.db" "$sql"
speed "MariaDB (driver defaults)" BenchMy "DSN=BenchMy;UID=$VTL_MY_USER;PWD=$VTL_MY_PASSWORD" narrow \
    env MYSQL_PWD="$VTL_MY_PASSWORD" mariadb --no-defaults --batch --default-character-set=utf8mb4 -h "$VTL_MY_HOST" \
    -P "$VTL_MY_PORT" -u "$VTL_MY_USER" "$VTL_MY_DATABASE" -e "$sql"
speed "PostgreSQL (driver defaults)" BenchPg "DSN=BenchPg;UID=$VTL_PG_USER;PWD=$VTL_PG_PASSWORD;UseDeclareFetch=1;Fetch=1000" utf8 \
    /usr/lib/postgresql/15/bin/psql -X -q --csv -h "$VTL_PG_HOST" -p "$VTL_PG_PORT" -U "$VTL_PG_USER" -d "$VTL_PG_DATABASE" -c "$sql"

[ "${VTL_BENCH_VTLSL_MEMORY:-1}" = 0 ] && exit 0
# Peak memory: 1/10 of the big count against all of it, every format (text without a row limit).
times=$((big / rows))
bigsql="SELECT b.id + $rows * (k.k - 1) AS id, b.name, b.city, b.amount, b.stamp FROM bench b CROSS JOIN (SELECT 1 AS k"
for ((k = 2; k <= times; k++)); do bigsql+=" UNION ALL SELECT $k"; done
bigsql+=") k"
vtl_log "vtlsl: peak memory for $((big / 10)) and $big rows"
echo
echo "| source | format | peak, $((big / 10)) rows | peak, $big rows | ratio |"
echo "|---|---|---|---|---|"
# MariaDB's driver 3.1.15 keeps every result whole (see bench/RESULTS.md): CSV only, it is the same
# for every format.
for source in BenchSqlite BenchPg BenchMy; do
    formats="csv json jsonl text"
    [ "$source" = BenchMy ] && formats=csv
    for format in $formats; do
        vtlsl_ "$source" "$format" "$bigsql LIMIT $((big / 10))" "$work/small.out"
        small="$(field peak_kib "$(tail -n 1 "$work/small.out")")"
        vtlsl_ "$source" "$format" "$bigsql" "$work/big.out"
        large="$(field peak_kib "$(tail -n 1 "$work/big.out")")"
        printf '| %s | %s | %s KiB | %s KiB | **%s** |\n' "$source" "$format" "$small" "$large" "$(ratio "$large" "$small")"
    done
done

#!/usr/bin/env bash
# Runs the benchmarks against an existing build and prints their figures: every figure is a ratio
# against a reference measured in the same run, never an absolute target.
#   bench/run.sh [all|splitter|reader|NAME...]   (NAME: any bench/run-NAME.sh script)
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 7),
#              VTL_BENCH_SQLITE_ROWS (default 1000000), VTL_BENCH_PG_ROWS (default 200000),
#              VTL_BENCH_MY_ROWS (default 1000000).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
[ -n "${VTL_BUILD_DIR:-}" ] || { vtl_ensure_packages; vtl_build build; }

bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-7}"
what=("${@:-all}")

run_splitter() {
    vtl_log "Statement splitter"
    "$bin/bench_splitter" 20
}

# field NAME LINE: the value of NAME=... in a result line
source bench/functions.sh

# compare LABEL CONNECT SQL SMALL-SQL [narrow]: reference and reader alternately (medians of wall and
# processor time), then the reader's peak memory on a tenth of the rows against all of them. With
# "narrow" the reference reads UTF-8 text (as the reader does from MariaDB's driver).
compare() {
    local label="$1" connect="$2" sql="$3" small_sql="$4" mode=("${@:5}")
    local ref_wall=() rdr_wall=() ref_cpu=() rdr_cpu=() ref_line rdr_line
    for ((i = 0; i < rounds; i++)); do
        ref_line="$("$bin/bench_odbc_reference" "$connect" "$sql" "${mode[@]}")"
        rdr_line="$("$bin/bench_reader" "$connect" "$sql")"
        ref_wall+=("$(field seconds "$ref_line")")
        rdr_wall+=("$(field seconds "$rdr_line")")
        ref_cpu+=("$(field cpu "$ref_line")")
        rdr_cpu+=("$(field cpu "$rdr_line")")
    done
    for key in rows cells chars; do
        if [ "$(field $key "$ref_line")" != "$(field $key "$rdr_line")" ]; then
            echo "$label: the reader saw different $key than the reference:" >&2
            echo "  reference: $ref_line" >&2
            echo "  reader:    $rdr_line" >&2
            exit 1
        fi
    done
    local small_line rw rr rc cc
    small_line="$("$bin/bench_reader" "$connect" "$small_sql")"
    rw="$(printf '%s\n' "${ref_wall[@]}" | median)"
    rr="$(printf '%s\n' "${rdr_wall[@]}" | median)"
    rc="$(printf '%s\n' "${ref_cpu[@]}" | median)"
    cc="$(printf '%s\n' "${rdr_cpu[@]}" | median)"
    printf '| %s | %s | %s s | %s s | **%s** | %s | %s | %s | %s KiB | %s KiB | %s KiB |\n' "$label" \
        "$(field rows "$rdr_line")" "$rw" "$rr" "$(ratio "$rr" "$rw")" \
        "$(ratio "$(printf '%s\n' "${rdr_wall[@]}" | best)" "$(printf '%s\n' "${ref_wall[@]}" | best)")" \
        "$(ratio "$cc" "$rc")" \
        "$(ratio "$(printf '%s\n' "${rdr_cpu[@]}" | best)" "$(printf '%s\n' "${ref_cpu[@]}" | best)")" \
        "$(field peak_kib "$ref_line")" "$(field peak_kib "$small_line")" "$(field peak_kib "$rdr_line")"
}

run_reader() {
    local sqlite_rows="${VTL_BENCH_SQLITE_ROWS:-1000000}" pg_rows="${VTL_BENCH_PG_ROWS:-200000}"
    local my_rows="${VTL_BENCH_MY_ROWS:-1000000}"
    local work pg_dir my_dir
    work="$(mktemp -d /tmp/vtl-bench.XXXXXX)"
    pg_dir="$(mktemp -d /tmp/vtl-bench-pg.XXXXXX)"
    my_dir="$(mktemp -d /tmp/vtl-bench-my.XXXXXX)"
    trap "scripts/pg-throwaway.sh stop '$pg_dir'; scripts/mariadb-throwaway.sh stop '$my_dir'; rm -rf '$work'" EXIT

    vtl_log "Reader: preparing $sqlite_rows SQLite rows, $pg_rows PostgreSQL rows and $my_rows MariaDB rows"
    eval "$(scripts/pg-throwaway.sh start "$pg_dir")"
    eval "$(scripts/mariadb-throwaway.sh start "$my_dir")"
    mkdir -p "$work/home"
    cat >"$work/home/.odbc.ini" <<INI
[BenchPgStream]
Driver=PostgreSQL Unicode
Servername=$VTL_PG_HOST
Port=$VTL_PG_PORT
Database=$VTL_PG_DATABASE
UseDeclareFetch=1
Fetch=1000
INI
    bench_odbc_world "$work"

    bench_sqlite_table "$work/bench.db" "$sqlite_rows"
    bench_pg_table "$pg_rows"
    bench_my_table "$my_rows"

    local sql="SELECT id, name, city, amount, stamp FROM bench"
    vtl_log "Reader against the plain ODBC loop, $rounds rounds each, alternately"
    echo "| source | rows | reference wall (median) | reader wall (median) | reader / reference, median wall | best wall | median CPU | best CPU | reference peak | reader peak, 1/10 of the rows | reader peak, all rows |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|"
    compare "SQLite (StepAPI=1)" "DRIVER=SQLite3;Database=$work/bench.db;StepAPI=1" "$sql" "$sql LIMIT $((sqlite_rows / 10))"
    compare "PostgreSQL (UseDeclareFetch=1)" "DSN=BenchPgStream;UID=$VTL_PG_USER;PWD=$VTL_PG_PASSWORD" \
        "$sql" "$sql LIMIT $((pg_rows / 10))"
    compare "MariaDB (reference reads UTF-8)" \
        "DRIVER=MariaDB;Server=$VTL_MY_HOST;Port=$VTL_MY_PORT;Database=$VTL_MY_DATABASE;UID=$VTL_MY_USER;PWD=$VTL_MY_PASSWORD" \
        "$sql" "$sql LIMIT $((my_rows / 10))" narrow
}

# Benchmarks of other areas bring their own script: bench/run-NAME.sh
run_named() {
    local script="bench/run-$1.sh"
    [ -f "$script" ] || { echo "usage: bench/run.sh [all|splitter|reader|NAME...]; no $script" >&2; exit 2; }
    vtl_log "$1"
    bash "$script"
}

for name in "${what[@]}"; do
    case "$name" in
        all)
            run_splitter
            run_reader
            for script in bench/run-*.sh; do
                [ -e "$script" ] || continue
                name="$(basename "$script" .sh)"
                run_named "${name#run-}"
            done
            ;;
        splitter) run_splitter ;;
        reader) run_reader ;;
        *) run_named "$name" ;;
    esac
done

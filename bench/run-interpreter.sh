#!/usr/bin/env bash
# vtlsl running a script of 10,000 INSERTs into a SQLite database of 50 tables, against a bare loop
# that executes the same statements with SQLExecDirect. Alternating rounds, medians of wall time.
#   Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 5), VTL_BENCH_INSERTS (10000)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-5}"
inserts="${VTL_BENCH_INSERTS:-10000}"
work="$(mktemp -d /tmp/vtl-bench-insert.XXXXXX)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/etc" "$work/home"
printf '[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n' > "$work/etc/odbcinst.ini"
: > "$work/etc/odbc.ini"
# Synchronous writes off: otherwise both sides only wait for the disk, which says nothing about vtlsl.
printf '[BenchInsert]\nDriver=SQLite3\nDatabase=%s\nSyncPragma=OFF\n' "$work/run.db" > "$work/home/.odbc.ini"
export ODBCSYSINI="$work/etc" ODBCINI="$work/home/.odbc.ini" HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8

{
    for t in $(seq 1 50); do
        echo "CREATE TABLE tabelle_$t (id INTEGER PRIMARY KEY, name TEXT, betrag REAL, datum TEXT);"
        echo "CREATE INDEX tabelle_${t}_name ON tabelle_$t (name);"
    done
} | sqlite3 "$work/template.db"
awk -v n="$inserts" 'BEGIN { for (i = 1; i <= n; i++)
    printf "INSERT INTO tabelle_7 (id, name, betrag, datum) VALUES (%d, '\''Kunde %d Müller'\'', %.2f, '\''2024-05-%02d'\'');\n",
           i, i, i * 1.25, 1 + i % 28 }' > "$work/script.sql"

source bench/functions.sh
loop_times=()
vtlsl_times=()
for ((i = 0; i < rounds; i++)); do
    cp "$work/template.db" "$work/run.db"
    line="$("$bin/bench_insert_loop" "DSN=BenchInsert" "$work/script.sql")"
    loop_times+=("$(sed -n 's/.*seconds=\([^ ]*\).*/\1/p' <<<"$line")")

    cp "$work/template.db" "$work/run.db"
    start=$(date +%s.%N)
    "$bin/vtlsl" --output none --dsn BenchInsert "$work/script.sql" > /dev/null
    end=$(date +%s.%N)
    vtlsl_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    rows="$(sqlite3 "$work/run.db" 'SELECT count(*) FROM tabelle_7')"
    [ "$rows" = "$inserts" ] || { echo "vtlsl inserted $rows rows instead of $inserts" >&2; exit 1; }
done
loop="$(printf '%s\n' "${loop_times[@]}" | median)"
vtlsl="$(printf '%s\n' "${vtlsl_times[@]}" | median)"
echo "| statements | bare SQLExecDirect loop (median) | vtlsl --output none, whole process (median) | ratio |"
echo "|---|---|---|---|"
printf '| %s | %s s | %s s | **%s** |\n' "$inserts" "$loop" "$vtlsl" "$(awk -v a="$vtlsl" -v b="$loop" 'BEGIN { printf "%.2f", a / b }')"

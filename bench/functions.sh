# Shared helpers of the benchmark scripts. Source it; it defines functions only.

# field NAME LINE: the value of "NAME=value" in a benchmark program's output line.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }
# The median and the smallest of the numbers on standard input, one per line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { sort -g | head -n 1; }
# ratio A B: A / B with three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# bench_odbc_world DIR: an ODBC configuration of its own below DIR (the three drivers registered, no
# system data sources, an empty user odbc.ini unless DIR/home/.odbc.ini exists) and HOME there.
bench_odbc_world() {
    mkdir -p "$1/etc" "$1/home"
    cat >"$1/etc/odbcinst.ini" <<INI
[SQLite3]
Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so
[PostgreSQL Unicode]
Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
[MariaDB]
Driver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so
INI
    : >"$1/etc/odbc.ini"
    [ -f "$1/home/.odbc.ini" ] || : >"$1/home/.odbc.ini"
    export ODBCSYSINI="$1/etc" ODBCINI="$1/home/.odbc.ini" HOME="$1/home" LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# The benchmark table: integer, two texts with umlauts (every tenth NULL), real, timestamp.
# bench_sqlite_table DATABASE ROWS
bench_sqlite_table() {
    sqlite3 "$1" <<SQL
CREATE TABLE bench(id INTEGER, name TEXT, city TEXT, amount REAL, stamp TIMESTAMP);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
INSERT INTO bench SELECT i,
  CASE WHEN i % 10 = 0 THEN NULL ELSE 'Kunde ' || i || ' Müller' END,
  CASE WHEN i % 10 = 5 THEN NULL ELSE 'Straße ' || (i % 997) || ', 8' || (i % 10000) || ' München' END,
  i * 1.25,
  datetime('2024-01-01 00:00:00', '+' || i || ' seconds')
FROM n;
SQL
}
# bench_grid_world WORK ROWS: an offscreen ODBC world in WORK with the benchmark table of ROWS rows
# in WORK/bench.db; sets `connect` and `sql` (the query of all its columns) for the grid benchmarks.
bench_grid_world() {
    export QT_QPA_PLATFORM=offscreen
    bench_odbc_world "$1"
    bench_sqlite_table "$1/bench.db" "$2"
    connect="DRIVER=SQLite3;Database=$1/bench.db;StepAPI=1"
    sql="SELECT id, name, city, amount, stamp FROM bench"
}
# bench_pg_table ROWS: the same in the throwaway PostgreSQL of VTL_PG_*.
bench_pg_table() {
    PGPASSWORD="$VTL_PG_PASSWORD" /usr/lib/postgresql/15/bin/psql -q -h "$VTL_PG_HOST" -p "$VTL_PG_PORT" \
        -U "$VTL_PG_USER" -d "$VTL_PG_DATABASE" >/dev/null <<SQL
CREATE TABLE bench(id INTEGER, name TEXT, city TEXT, amount DOUBLE PRECISION, stamp TIMESTAMP);
INSERT INTO bench SELECT i,
  CASE WHEN i % 10 = 0 THEN NULL ELSE 'Kunde ' || i || ' Müller' END,
  CASE WHEN i % 10 = 5 THEN NULL ELSE 'Straße ' || (i % 997) || ', 8' || (i % 10000) || ' München' END,
  i * 1.25,
  TIMESTAMP '2024-01-01 00:00:00' + i * INTERVAL '1 second'
FROM generate_series(1, $1) i;
VACUUM ANALYZE bench;
SQL
}
# bench_my_table ROWS: the same in the throwaway MariaDB of VTL_MY_* (its sequence engine counts).
bench_my_table() {
    MYSQL_PWD="$VTL_MY_PASSWORD" mariadb --no-defaults -h "$VTL_MY_HOST" -P "$VTL_MY_PORT" -u "$VTL_MY_USER" \
        --default-character-set=utf8mb4 "$VTL_MY_DATABASE" >/dev/null <<SQL
CREATE TABLE bench(id INTEGER, name TEXT, city TEXT, amount DOUBLE, stamp DATETIME) CHARACTER SET utf8mb4;
INSERT INTO bench SELECT seq,
  CASE WHEN seq % 10 = 0 THEN NULL ELSE CONCAT('Kunde ', seq, ' Müller') END,
  CASE WHEN seq % 10 = 5 THEN NULL ELSE CONCAT('Straße ', seq % 997, ', 8', seq % 10000, ' München') END,
  seq * 1.25,
  TIMESTAMP '2024-01-01 00:00:00' + INTERVAL seq SECOND
FROM seq_1_to_$1;
ANALYZE TABLE bench;
SQL
}

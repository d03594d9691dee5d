#!/usr/bin/env bash
# A MariaDB or PostgreSQL server for trying the workbench by hand, with a few demo tables and a user
# data source that points at it. Like the test servers it lives in a folder of its own on
# 127.0.0.1 and never touches the machine's own service.
#   scripts/try-server.sh start mariadb|postgresql
#   scripts/try-server.sh stop  mariadb|postgresql
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

cmd="${1:-}"
kind="${2:-}"
case "$kind" in
    mariadb) dsn=VantrelMariaDB; throwaway="$root/scripts/mariadb-throwaway.sh" ;;
    postgresql) dsn=VantrelPostgreSQL; throwaway="$root/scripts/pg-throwaway.sh" ;;
    *) echo "usage: $0 start|stop mariadb|postgresql" >&2; exit 2 ;;
esac
dir="/tmp/vantrel-try-$kind-$(id -un)"
user_ini="$(odbcinst -j 2>/dev/null | sed -n 's/^USER DATA SOURCES\.*: *//p')"
user_ini="${user_ini:-${ODBCINI:-$HOME/.odbc.ini}}"

# Rewrites the user data source: the port changes with every start.
write_dsn() {
    local tmp
    tmp="$(mktemp)"
    if [ -f "$user_ini" ]; then
        awk -v section="[$dsn]" '/^\[/ { skip = ($0 == section) } !skip' "$user_ini" > "$tmp"
    fi
    # Without trailing blank lines, then one blank line before the section.
    sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$tmp"
    {
        [ -s "$tmp" ] && echo
        echo "[$dsn]"
        cat
    } >> "$tmp"
    mkdir -p "$(dirname "$user_ini")"
    cat "$tmp" > "$user_ini"
    rm -f "$tmp"
}

demo_tables() {
    cat <<'SQL'
CREATE TABLE kunden (kunde_id INTEGER PRIMARY KEY, firma VARCHAR(80) NOT NULL, ort VARCHAR(40), seit DATE NOT NULL);
CREATE TABLE artikel (artikel_id INTEGER PRIMARY KEY, bezeichnung VARCHAR(80) NOT NULL, preis DECIMAL(10, 2) NOT NULL,
                      bestand INTEGER NOT NULL DEFAULT 0);
CREATE TABLE bestellungen (bestellung_id INTEGER PRIMARY KEY, kunde_id INTEGER NOT NULL REFERENCES kunden (kunde_id),
                           artikel_id INTEGER NOT NULL REFERENCES artikel (artikel_id), menge INTEGER NOT NULL,
                           datum DATE NOT NULL);
CREATE INDEX bestellungen_kunde ON bestellungen (kunde_id);
INSERT INTO kunden VALUES (1, 'Müller Bürobedarf GmbH', 'Köln', '2016-03-01'), (2, 'Schmidt Haustechnik KG', 'Berlin', '2018-11-15'),
    (3, 'Weber Metallbau AG', 'München', '2020-06-30'), (4, 'Fischer Gastronomie e.K.', 'Hamburg', '2021-01-04');
INSERT INTO artikel VALUES (1, 'Ordner Modell A-101', 3.95, 120), (2, 'Kugelschreiber Modell B-102', 1.20, 800),
    (3, 'Bürostuhl Modell C-103', 189.00, 12), (4, 'Kaffeemaschine Modell D-104', 79.90, 5);
INSERT INTO bestellungen VALUES (1, 1, 1, 20, '2024-02-29'), (2, 1, 2, 100, '2024-03-01'), (3, 2, 3, 2, '2024-04-12'),
    (4, 3, 4, 1, '2024-05-05'), (5, 4, 2, 50, '2024-06-18');
SQL
}

case "$cmd" in
start)
    if [ -d "$dir" ]; then
        echo "Es läuft schon ein Server in $dir ($0 stop $kind beendet ihn)." >&2
        exit 1
    fi
    eval "$("$throwaway" start "$dir")"
    if [ "$kind" = mariadb ]; then
        password="$VTL_MY_PASSWORD"
        demo_tables | mariadb --no-defaults -S "$VTL_MY_SOCKET" -u "$(id -un)" "$VTL_MY_DATABASE"
        printf 'Description=Vantrel zum Ausprobieren (MariaDB)\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\nServer=127.0.0.1\nPort=%s\nDatabase=%s\n' \
            "$VTL_MY_PORT" "$VTL_MY_DATABASE" | write_dsn
    else
        password="$VTL_PG_PASSWORD"
        demo_tables | PGPASSWORD="$password" psql -q -h 127.0.0.1 -p "$VTL_PG_PORT" -U vtl -d "$VTL_PG_DATABASE" -v ON_ERROR_STOP=1 >/dev/null
        printf 'Description=Vantrel zum Ausprobieren (PostgreSQL)\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\nServername=127.0.0.1\nPort=%s\nDatabase=%s\nUseDeclareFetch=1\nFetch=1000\n' \
            "$VTL_PG_PORT" "$VTL_PG_DATABASE" | write_dsn
    fi
    echo "Datenquelle '$dsn' in $user_ini eingetragen."
    echo "Anmeldung: Benutzer vtl, Kennwort $password"
    echo "Beenden: $0 stop $kind"
    ;;
stop)
    "$throwaway" stop "$dir"
    echo "Server beendet; die Datenquelle '$dsn' bleibt eingetragen."
    ;;
*)
    echo "usage: $0 start|stop mariadb|postgresql" >&2
    exit 2
    ;;
esac

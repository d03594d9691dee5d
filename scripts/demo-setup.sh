#!/usr/bin/env bash
# Creates the demo database and the user data source "VantrelDemo" when they are missing.
# An existing data source of that name is never changed. Prints the path of the demo script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/Vantrel"
database="$data_dir/vantrel-demo.db"
# Where unixODBC itself reads the user's data sources ($ODBCINI, else the home folder of the account).
user_ini="$(odbcinst -j 2>/dev/null | sed -n 's/^USER DATA SOURCES\.*: *//p')"
user_ini="${user_ini:-${ODBCINI:-$HOME/.odbc.ini}}"

mkdir -p "$data_dir"
if [ ! -s "$database" ]; then
    echo "==> Demo-Datenbank wird angelegt: $database" >&2
    rm -f "$database.new"
    sqlite3 -bail "$database.new" < "$root/vantrel/resources/demo/demo-database.sql"
    mv "$database.new" "$database"
fi

if ! grep -q '^\[VantrelDemo\][[:space:]]*$' "$user_ini" 2>/dev/null; then
    echo "==> Benutzer-DSN 'VantrelDemo' wird in $user_ini eingetragen" >&2
    {
        [ -s "$user_ini" ] && [ -n "$(tail -c1 "$user_ini")" ] && echo
        echo "[VantrelDemo]"
        echo "Description=Vantrel Demo-Datenbank (SQLite)"
        echo "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"
        echo "Database=$database"
        echo "StepAPI=1"
    } >> "$user_ini"
fi

echo "$root/vantrel/resources/demo/demo.vtlql"

#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster on 127.0.0.1, in a temporary folder, never the machine's own.
#   pg-throwaway.sh start DIR   -> prints shell assignments VTL_PG_HOST=... VTL_PG_PORT=... etc.
#   pg-throwaway.sh stop DIR
set -euo pipefail

PGBIN=/usr/lib/postgresql/15/bin
cmd="${1:?start|stop}"
dir="${2:?folder}"

if [ "$(id -u)" = 0 ]; then
    as_pg() { runuser -u postgres -- "$@"; }
else
    as_pg() { "$@"; }
fi

case "$cmd" in
start)
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
    password="vtl_$(od -An -N8 -tx8 /dev/urandom | tr -d ' \n')"
    printf '%s\n' "$password" > "$dir/pwfile"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir/pwfile"
    as_pg "$PGBIN/initdb" -D "$dir/data" -U vtl --pwfile="$dir/pwfile" -E UTF8 --locale=C.UTF-8 \
        --auth-host=scram-sha-256 --auth-local=trust >"$dir/initdb.log" 2>&1
    port=""
    for candidate in $(seq 55432 55532); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
    done
    [ -n "$port" ] || { echo "no free port for PostgreSQL" >&2; exit 1; }
    as_pg "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c full_page_writes=off -c max_connections=50" \
        start >/dev/null
    as_pg "$PGBIN/psql" -h "$dir" -p "$port" -U vtl -d postgres -q -c "CREATE DATABASE vtltest" >/dev/null
    printf 'VTL_PG_HOST=127.0.0.1\nVTL_PG_PORT=%s\nVTL_PG_USER=vtl\nVTL_PG_PASSWORD=%s\nVTL_PG_DATABASE=vtltest\n' \
        "$port" "$password"
    ;;
stop)
    if [ -d "$dir/data" ]; then
        as_pg "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

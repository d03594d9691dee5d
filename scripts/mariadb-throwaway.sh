#!/usr/bin/env bash
# A throwaway MariaDB server on 127.0.0.1, in a temporary folder with a socket of its own, never
# the machine's own service.
#   mariadb-throwaway.sh start DIR   -> prints shell assignments VTL_MY_HOST=... VTL_MY_PORT=... etc.
#   mariadb-throwaway.sh stop DIR
set -euo pipefail

cmd="${1:?start|stop}"
dir="${2:?folder}"

case "$cmd" in
start)
    mkdir -p "$dir"
    chmod 700 "$dir"
    dir="$(cd "$dir" && pwd)"
    password="vtl_$(od -An -N8 -tx8 /dev/urandom | tr -d ' \n')"
    # mariadbd refuses to run as root unless told so; as any other user it runs as that user.
    user="$(id -un)"
    port=""
    for candidate in $(seq 53306 53406); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
    done
    [ -n "$port" ] || { echo "no free port for MariaDB" >&2; exit 1; }
    # --no-defaults everywhere: the machine's /etc/mysql and ~/.my.cnf must not reach this server.
    cat > "$dir/my.cnf" <<CNF
[mariadbd]
user=$user
datadir=$dir/data
socket=$dir/mysqld.sock
pid-file=$dir/mariadbd.pid
log-error=$dir/server.log
bind-address=127.0.0.1
port=$port
skip-name-resolve
character-set-server=utf8mb4
collation-server=utf8mb4_unicode_ci
innodb_buffer_pool_size=64M
innodb_log_file_size=16M
innodb_flush_log_at_trx_commit=0
innodb_doublewrite=0
sync_binlog=0
max_connections=200
skip-log-bin
CNF
    # The administrator account is the invoking system user, reached through the socket only.
    mariadb-install-db --defaults-file="$dir/my.cnf" --user="$user" --auth-root-authentication-method=socket \
        --auth-root-socket-user="$user" --skip-test-db >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
    # setsid: the server must not share the caller's process group (a Ctrl+C of the tests).
    setsid mariadbd --defaults-file="$dir/my.cnf" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
        [ -S "$dir/mysqld.sock" ] && mariadb --no-defaults -S "$dir/mysqld.sock" -u "$user" -e 'SELECT 1' >/dev/null 2>&1 && break
        sleep 0.1
    done
    mariadb --no-defaults -S "$dir/mysqld.sock" -u "$user" <<SQL || { cat "$dir/server.log" >&2; exit 1; }
CREATE USER 'vtl'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'vtl'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'vtl'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'vtl'@'localhost' WITH GRANT OPTION;
CREATE DATABASE vtltest CHARACTER SET utf8mb4;
SQL
    printf 'VTL_MY_HOST=127.0.0.1\nVTL_MY_PORT=%s\nVTL_MY_USER=vtl\nVTL_MY_PASSWORD=%s\nVTL_MY_DATABASE=vtltest\nVTL_MY_SOCKET=%s\n' \
        "$port" "$password" "$dir/mysqld.sock"
    ;;
stop)
    if [ -f "$dir/mariadbd.pid" ]; then
        pid="$(cat "$dir/mariadbd.pid")"
        kill -KILL "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Installs what is missing, checks the include rules of the folders, builds, and runs every test
# against real drivers: SQLite through unixODBC, and a throwaway PostgreSQL and MariaDB that live only
# for this run.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   extra arguments after -- go to ctest (e.g. ./test.sh -- -R engine)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

build_dir=build
cmake_args=()
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) build_dir=build-asan; cmake_args+=(-DVTL_SANITIZE=ON -DVTL_BENCH=OFF) ;;
        --) shift; ctest_args+=("$@"); break ;;
        *) echo "usage: ./test.sh [--sanitize] [-- ctest arguments]" >&2; exit 2 ;;
    esac
    shift
done

vtl_ensure_packages
vtl_log "Checking the include rules of the folders"
scripts/check-layers.py || { vtl_log "The include check failed (see above)"; exit 1; }
vtl_build "$build_dir" "${cmake_args[@]}"

pg_dir="$(mktemp -d /tmp/vtl-pg.XXXXXX)"
my_dir="$(mktemp -d /tmp/vtl-my.XXXXXX)"
stop_servers() {
    scripts/pg-throwaway.sh stop "$pg_dir"
    scripts/mariadb-throwaway.sh stop "$my_dir"
}
trap stop_servers EXIT
vtl_log "Starting a throwaway PostgreSQL and MariaDB"
# Side by side: the MariaDB start (its system tables) takes the longer.
scripts/mariadb-throwaway.sh start "$my_dir" > "$my_dir.env" &
my_start=$!
eval "$(scripts/pg-throwaway.sh start "$pg_dir")"
wait "$my_start" || { rm -f "$my_dir.env"; vtl_log "MariaDB did not start"; exit 1; }
eval "$(cat "$my_dir.env")"
rm -f "$my_dir.env"
export VTL_PG_HOST VTL_PG_PORT VTL_PG_USER VTL_PG_PASSWORD VTL_PG_DATABASE
export VTL_MY_HOST VTL_MY_PORT VTL_MY_USER VTL_MY_PASSWORD VTL_MY_DATABASE
export VTL_REQUIRE_PG=1 VTL_REQUIRE_MARIADB=1
export LANG=C.UTF-8 LC_ALL=C.UTF-8

vtl_log "Running the tests"
set +e
scripts/with-session-bus.sh ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "${ctest_args[@]}"
status=$?
set -e
exit $status

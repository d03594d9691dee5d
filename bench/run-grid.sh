#!/usr/bin/env bash
# A result grid receiving a large SQLite result against the reader with a counting observer, both
# in the same process setup (offscreen window, keep-alive), alternately.
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 7), VTL_BENCH_GRID_ROWS (default 1000000),
#   VTL_BENCH_GRID_BASELINE: a bench_grid of an earlier build (placed next to this build's, for its
#   libraries) that runs in the same rounds, for a before/after under the same load.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-7}"
rows="${VTL_BENCH_GRID_ROWS:-1000000}"
work="$(mktemp -d /tmp/vtl-bench-grid.XXXXXX)"
trap "rm -rf '$work'" EXIT
source bench/functions.sh
bench_grid_world "$work" "$rows"

baseline="${VTL_BENCH_GRID_BASELINE:-}"
rw=() gw=() rc=() gc=() grown=() scroll=() copy=() bw=() bc=() bgrown=()
for ((i = 0; i < rounds; i++)); do
    r="$("$bin/bench_grid" reader "$connect" "$sql")"
    if [ -n "$baseline" ]; then
        b="$("$baseline" grid "$connect" "$sql")"
        bw+=("$(field seconds "$b")"); bc+=("$(field cpu "$b")"); bgrown+=("$(field grown_kib "$b")")
    fi
    g="$("$bin/bench_grid" grid "$connect" "$sql")"
    rw+=("$(field seconds "$r")"); gw+=("$(field seconds "$g")")
    rc+=("$(field cpu "$r")"); gc+=("$(field cpu "$g")")
    grown+=("$(field grown_kib "$g")"); scroll+=("$(field scroll_ms "$g")"); copy+=("$(field copy_ms "$g")")
done
for key in rows cells chars; do
    if [ "$(field $key "$r")" != "$(field $key "$g")" ]; then
        echo "the grid holds different $key than the reader delivered:" >&2
        echo "  reader: $r" >&2
        echo "  grid:   $g" >&2
        exit 1
    fi
done
chars="$(field chars "$g")"
mrw="$(printf '%s\n' "${rw[@]}" | median)"; mgw="$(printf '%s\n' "${gw[@]}" | median)"
mrc="$(printf '%s\n' "${rc[@]}" | median)"; mgc="$(printf '%s\n' "${gc[@]}" | median)"
mgrown="$(printf '%s\n' "${grown[@]}" | median)"
echo "| rows | cells | UTF-16 of the texts | reader wall (median) | grid wall (median) | **grid / reader, wall** | grid / reader, CPU | process grew | **grew / UTF-16 size** | scroll to last row | copy 1,000 rows |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
printf '| %s | %s | %s KiB | %s s | %s s | **%s** | %s | %s KiB | **%s** | %s ms | %s ms |\n' \
    "$(field rows "$g")" "$(field cells "$g")" "$((chars * 2 / 1024))" "$mrw" "$mgw" "$(ratio "$mgw" "$mrw")" \
    "$(ratio "$mgc" "$mrc")" "$mgrown" "$(ratio "$((mgrown * 1024))" "$((chars * 2))")" \
    "$(printf '%s\n' "${scroll[@]}" | median)" "$(printf '%s\n' "${copy[@]}" | median)"
if [ -n "$baseline" ]; then
    mbw="$(printf '%s\n' "${bw[@]}" | median)"; mbc="$(printf '%s\n' "${bc[@]}" | median)"
    mbgrown="$(printf '%s\n' "${bgrown[@]}" | median)"
    printf 'earlier build in the same rounds: grid wall %s s, grid / reader wall %s, CPU %s, grew / UTF-16 %s\n' \
        "$mbw" "$(ratio "$mbw" "$mrw")" "$(ratio "$mbc" "$mrc")" "$(ratio "$((mbgrown * 1024))" "$((chars * 2))")"
fi

#!/usr/bin/env bash
# What a user does with a full result grid, against reading the same result: sort (by a number, a
# text, a time), filter, copy all rows (Ctrl+C's text) and save them as CSV, each against the
# reader with a counting observer and the save also against `vtlsl -o csv` of the same query into
# a file, alternately in the same rounds.
# Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 5), VTL_BENCH_GRID_ROWS (default 1000000).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-5}"
rows="${VTL_BENCH_GRID_ROWS:-1000000}"
work="$(mktemp -d /tmp/vtl-bench-gridwork.XXXXXX)"
trap "rm -rf '$work'" EXIT
source bench/functions.sh
bench_grid_world "$work" "$rows"

reader=() vtlsl=() load=() sortn=() sortt=() sorttime=() filter=() copy=() save=()
for ((i = 0; i < rounds; i++)); do
    r="$("$bin/bench_grid" reader "$connect" "$sql")"
    reader+=("$(field seconds "$r")")
    start=$(date +%s.%N)
    "$bin/vtlsl" --connect "$connect" -o csv -q -c "$sql;" >"$work/vtlsl.csv"
    vtlsl+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')")
    w="$("$bin/bench_grid" work "$connect" "$sql" "$work/grid.csv")"
    load+=("$(field load_seconds "$w")"); sortn+=("$(field sort_number_ms "$w")"); sortt+=("$(field sort_text_ms "$w")")
    sorttime+=("$(field sort_time_ms "$w")"); filter+=("$(field filter_ms "$w")"); copy+=("$(field copy_ms "$w")")
    save+=("$(field save_ms "$w")")
    if ! cmp -s "$work/vtlsl.csv" "$work/grid.csv"; then
        echo "the saved grid differs from vtlsl -o csv" >&2
        exit 1
    fi
done
m() { printf '%s\n' "$@" | median; }
mr="$(m "${reader[@]}")"; mv="$(m "${vtlsl[@]}")"
msn="$(m "${sortn[@]}")"; mst="$(m "${sortt[@]}")"; mstime="$(m "${sorttime[@]}")"; mf="$(m "${filter[@]}")"
mc="$(m "${copy[@]}")"; ms="$(m "${save[@]}")"
echo "| rows | reader (median) | grid filled | sort number | sort text | sort time | filter (2 words, all columns) | copy all (Ctrl+C) | save CSV | vtlsl -o csv | **sort number / reader** | **copy / reader** | **save / vtlsl** |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
printf '| %s | %s s | %s s | %s ms | %s ms | %s ms | %s ms | %s ms | %s ms | %s s | **%s** | **%s** | **%s** |\n' \
    "$rows" "$mr" "$(m "${load[@]}")" "$msn" "$mst" "$mstime" "$mf" "$mc" "$ms" "$mv" \
    "$(ratio "$msn" "$(awk -v a="$mr" 'BEGIN { print a * 1000 }')")" \
    "$(ratio "$mc" "$(awk -v a="$mr" 'BEGIN { print a * 1000 }')")" \
    "$(ratio "$ms" "$(awk -v a="$mv" 'BEGIN { print a * 1000 }')")"

#!/usr/bin/env bash
# How vtlsl's run grows with the script: a script of GOTOs (each to the next line) and a script of
# macro definitions each used once, at a size n and at ten times n. A run that grows linearly
# takes about ten times as long at 10 n; one that walks all statements per GOTO, or all macros per
# statement, takes about a hundred times as long.
#   Environment: VTL_BUILD_DIR (default build), VTL_BENCH_ROUNDS (default 3),
#                VTL_BENCH_GOTOS (default 10000), VTL_BENCH_MAKROS (default 4000)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${VTL_BUILD_DIR:-build}/bin"
rounds="${VTL_BENCH_ROUNDS:-3}"
gotos="${VTL_BENCH_GOTOS:-10000}"
makros="${VTL_BENCH_MAKROS:-4000}"
work="$(mktemp -d /tmp/vtl-bench-scaling.XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" LANG=C.UTF-8 LC_ALL=C.UTF-8
source bench/functions.sh

goto_script() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "GOTO %d;\n", i + 1; print "MESSAGE ende;" }'; }
makro_script() {
    awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "DEFINE MAKRO m%d \"Wert %d\";\n", i, i
                           for (i = 1; i <= n; i++) printf "MESSAGE \"$(m%d)\";\n", i }'
}

# seconds SCRIPT: the median wall time of vtlsl over the script (checked for its last line)
seconds() {
    local times=() start end
    for ((r = 0; r < rounds; r++)); do
        start=$(date +%s.%N)
        "$bin/vtlsl" --output none "$1" > "$work/out.txt"
        end=$(date +%s.%N)
        grep -q "erfolgreich ausgeführt" "$work/out.txt" || { echo "vtlsl failed on $1" >&2; exit 1; }
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    done
    printf '%s\n' "${times[@]}" | median
}

echo "| script | n | vtlsl at n (median) | vtlsl at 10 n (median) | 10 n / n |"
echo "|---|---|---|---|---|"
for kind in goto makro; do
    n=$([ "$kind" = goto ] && echo "$gotos" || echo "$makros")
    "${kind}_script" "$n" > "$work/small.vtlql"
    "${kind}_script" $((n * 10)) > "$work/large.vtlql"
    small="$(seconds "$work/small.vtlql")"
    large="$(seconds "$work/large.vtlql")"
    printf '| %s | %s | %s s | %s s | **%s** |\n' "$kind" "$n" "$small" "$large" "$(ratio "$large" "$small")"
done

# Shared steps of ./test.sh and ./run.sh. Source it; it defines functions only.

VTL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

vtl_log() { printf '==> %s\n' "$*" >&2; }

vtl_as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages of scripts/packages.txt that are missing; does nothing when all are there.
vtl_ensure_packages() {
    local wanted=() missing=() pkg
    while read -r pkg; do
        case "$pkg" in ''|'#'*) continue ;; esac
        wanted+=("$pkg")
    done < "$VTL_ROOT/scripts/packages.txt"
    # One question to dpkg for the whole list; a package it does not know is missing too.
    local installed
    installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null \
                 | awk '/ install ok installed$/ { print $1 }')" || true
    for pkg in "${wanted[@]}"; do
        grep -qxF "$pkg" <<<"$installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    vtl_log "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    vtl_as_root apt-get update -qq
    # Server packages (PostgreSQL, MariaDB) would start the machine's own service, which the tests
    # never use: Debian's policy-rc.d stops maintainer scripts from starting any service, with or
    # without systemd. An existing policy is left as it is.
    local policy=/usr/sbin/policy-rc.d own_policy=""
    if [ ! -e "$policy" ]; then
        vtl_as_root sh -c "printf '#!/bin/sh\nexit 101\n' > $policy && chmod 755 $policy"
        own_policy=1
    fi
    local status=0
    vtl_as_root apt-get install -y -q --no-install-recommends "${missing[@]}" || status=$?
    [ -n "$own_policy" ] && vtl_as_root rm -f "$policy"
    return $status
}

# vtl_configure BUILD_DIR [cmake options...]: only a tree without a cache is configured; later
# changes to the CMake files make the build step configure again by itself.
vtl_configure() {
    local dir="$1"; shift
    [ -f "$dir/CMakeCache.txt" ] && return 0
    vtl_log "Configuring $dir"
    cmake -S "$VTL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# vtl_build BUILD_DIR [cmake options...]: configures when needed and builds everything.
vtl_build() {
    local dir="$1"; shift
    vtl_configure "$dir" "$@"
    vtl_log "Building $dir"
    cmake --build "$dir" -j "$(nproc)"
}

# vtl_build_targets BUILD_DIR TARGET...: configures when needed and builds only the targets named;
# an up-to-date tree costs make's dependency check and nothing more.
vtl_build_targets() {
    local dir="$1"; shift
    vtl_configure "$dir"
    local targets=() target
    for target in "$@"; do targets+=(--target "$target"); done
    vtl_log "Building $dir (${*})"
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}" >/dev/null
}

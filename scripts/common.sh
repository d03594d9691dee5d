# Shared steps of ./test.sh and ./run.sh. Source it; it defines functions only.

VTL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

vtl_log() { printf '==> %s\n' "$*" >&2; }

vtl_as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages of scripts/packages.txt that are missing; does nothing when all are there.
vtl_ensure_packages() {
    local missing=() pkg
    while read -r pkg; do
        case "$pkg" in ''|'#'*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$VTL_ROOT/scripts/packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0
    vtl_log "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    vtl_as_root apt-get update -qq
    vtl_as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# vtl_build BUILD_DIR [cmake options...]
vtl_build() {
    local dir="$1"; shift
    vtl_log "Configuring $dir"
    cmake -S "$VTL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    vtl_log "Building $dir"
    cmake --build "$dir" -j "$(nproc)"
}

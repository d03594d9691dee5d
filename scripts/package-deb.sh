#!/usr/bin/env bash
# Builds the Debian packages vantrel-cli and vantrel in build-deb/ and prints their paths.
# Install them with: apt-get install ./build-deb/vantrel-cli_*.deb ./build-deb/vantrel_*.deb
set -euo pipefail
source "$(dirname "$0")/common.sh"

dir="$VTL_ROOT/build-deb"
vtl_ensure_packages
vtl_configure "$dir" -DVTL_TESTS=OFF -DVTL_BENCH=OFF
vtl_build_targets "$dir" vantrel vtlsl VTLPTextExport
vtl_log "Packaging in $dir"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/vantrel*.deb

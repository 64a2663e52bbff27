#!/usr/bin/env bash
# The release stage of CI: builds the release of the commit checked out twice and checks that
# the two are byte for byte the same (check-reproducible.sh), then checks the packages of the
# first (check-packages.sh: lintian, the .rpm against the .deb, the archives, SHA256SUMS).
# Usage: tools/release/check-release.sh [folder, default build-release]
set -euo pipefail
cd "$(dirname "$0")/../.."
base=${1:-build-release}
echo "== the release, built twice: byte for byte the same, lintian-clean, the packages' files"
tools/release/check-reproducible.sh "$base"
tools/release/check-packages.sh "$base/first/out"

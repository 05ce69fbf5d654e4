#!/usr/bin/env bash
# Fresh Debian 12: installs every dependency, then builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

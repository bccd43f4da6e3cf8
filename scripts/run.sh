#!/usr/bin/env bash
# Sets everything up, builds, and runs the reader: scripts/run.sh [file.pdf]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh"
exec "$here/../build/lirrow" "$@"

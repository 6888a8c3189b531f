#!/usr/bin/env bash
# Sets up, builds and starts the program (its files live beside it in build/bin/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "$root/build/bin/tomeshel"

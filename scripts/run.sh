#!/usr/bin/env bash
# Builds the kit, installs it into build/mykit and starts the kit's main program there (or the
# program the first argument names: bash scripts/run.sh itemed): in a window when there is a
# display, headless with KIT_SCRIPT or KIT_HEADLESS; with neither it says how to get one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
exec bash "$top/scripts/start.sh" "$top/build" "$top/build/mykit" "$@"

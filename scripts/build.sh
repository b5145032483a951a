#!/usr/bin/env bash
# Configures and builds the kit into build/ (the programs in build/bin, the starter kit in
# build/kit once the generator exists).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)"

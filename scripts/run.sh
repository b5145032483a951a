#!/usr/bin/env bash
# Builds the kit, writes the starter kit into build/kit and runs the kit's main program on it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
# Short DOS paths: drive C: is the build directory, so the programs are in C:\BIN and the
# starter kit in C:\KIT.
export KIT_DRIVE_C="$top/build"
export ZORVIKDIR="$top/build/kit"
cd "$top/build/kit"
# The dungeon program keeps ZK.ENV and its work files LMAP.$$$ and USER.$$$ in its own
# directory: it runs as installed in the kit, beside the programs it starts.
if [ -x "$top/build/bin/zke" ]; then
  for prog in zke talectl; do
    if [ -x "$top/build/bin/$prog" ]; then
      ln -f "$top/build/bin/$prog" "$prog" 2>/dev/null || cp -f "$top/build/bin/$prog" "$prog"
    fi
  done
  exec ./zke "$@"
fi
for prog in pagedemo; do
  if [ -x "$top/build/bin/$prog" ]; then
    exec "$top/build/bin/$prog" "$@"
  fi
done
echo "run: no program has been built yet" >&2
exit 1

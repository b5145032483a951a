#!/usr/bin/env bash
# Installs the kit built in BUILD into KIT and starts one of its programs there (zke unless the
# first argument names another, as itemed or gamedisk):
#   bash scripts/start.sh BUILD KIT [program] [its arguments]
# KIT is the user's own copy of the starter kit BUILD/kit, with the kit's programs linked
# beside their files under their DOS names (zke as ZKE.EXE, the name the programs start each
# other by and a DOS directory search lists; zke keeps ZK.ENV and its work files in its own
# directory). BUILD/kit itself stays as the build wrote it: the tests copy it, and neither the
# installed programs nor the user's changes may reach their copies.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: start.sh BUILD KIT [program] [arguments]" >&2
  exit 2
fi
build=$1
kit=$2
shift 2
starter="$build/kit"
programs="$build/bin/kit-programs"
if [ ! -f "$starter/.stamp" ] || [ ! -f "$programs" ] || [ ! -x "$build/bin/zke" ] ||
   [ ! -x "$build/bin/talectl" ]; then
  echo "run: $build holds no built kit (bash scripts/build.sh builds it)" >&2
  exit 1
fi
prog=zke
if [ $# -gt 0 ] && awk -v p="$1" '$1 == p { found = 1 } END { exit !found }' "$programs"; then
  prog=$1
  shift
fi
if [ ! -x "$build/bin/$prog" ]; then
  echo "run: $prog is not built (bash scripts/build.sh builds it)" >&2
  exit 1
fi
# Its path in the kit: the subdirectory the list gives it, if any, and its DOS name.
prog_dir=$(awk -v p="$prog" '$1 == p { print $2 }' "$programs")
PROG=${prog_dir:+$prog_dir/}${prog^^}.EXE

# A new starter kit from the build replaces the copy; the previous copy is kept beside it.
if [ ! -f "$kit/.stamp" ] || [ "$starter/.stamp" -nt "$kit/.stamp" ]; then
  if [ -e "$kit" ] && [ ! -f "$kit/.stamp" ]; then
    echo "run: $kit is not a copy of the starter kit; move it away first" >&2
    exit 1
  fi
  rm -rf "$kit.new"
  mkdir -p "$(dirname "$kit")"
  cp -a "$starter" "$kit.new"
  if [ -e "$kit" ]; then
    rm -rf "$kit.old"
    mv "$kit" "$kit.old"
    echo "run: the build wrote a new starter kit; $kit is a fresh copy of it" \
         "(the previous one is $kit.old)"
  else
    echo "run: $kit is a fresh copy of the starter kit"
  fi
  mv "$kit.new" "$kit"
fi
# Linked, so that the program's own directory (/proc/self/exe) is the kit (or its subdirectory
# the list names, DEMO for the demo viewer); a build name left by an earlier install goes.
while read -r p dir; do
  [ -n "$p" ] && [ -x "$build/bin/$p" ] || continue
  to="$kit${dir:+/$dir}"
  mkdir -p "$to"
  ln -f "$build/bin/$p" "$to/${p^^}.EXE" 2>/dev/null || cp -f "$build/bin/$p" "$to/${p^^}.EXE"
  rm -f "$to/$p" "$kit/$p"
done < "$programs"

given() {  # set, not empty and not 0, as the programs read their switches
  local v=${!1:-}
  [ -n "$v" ] && [ "$v" != 0 ]
}

# Short DOS paths: drive C: is the directory above the kit, so the kit is C:\<its name>.
export KIT_DRIVE_C
KIT_DRIVE_C=$(cd "$(dirname "$kit")" && pwd)
export ZORVIKDIR="$KIT_DRIVE_C/$(basename "$kit")"
# The script is named from where the user is; the names inside it are taken from the kit.
if [ -n "${KIT_SCRIPT:-}" ]; then KIT_SCRIPT=$(realpath -m "$KIT_SCRIPT"); fi
cd "$ZORVIKDIR"
if given KIT_WINDOW; then
  exec "./$PROG" "$@"
fi
if [ -n "${KIT_SCRIPT:-}" ]; then
  echo "run: $prog runs headless in $kit with the script $KIT_SCRIPT"
  exec "./$PROG" "$@"
fi
if given KIT_HEADLESS; then
  echo "run: $prog runs headless in $kit without a script: nothing presses a key, and it ends" \
       "after KIT_MAX_SECONDS (default 3600) seconds of virtual time"
  exec "./$PROG" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # A display that cannot be opened ends the run at once with the reason, rather than
  # falling back to a headless run that nobody sees.
  export KIT_WINDOW=1
  exec "./$PROG" "$@"
fi
again="bash scripts/run.sh"
[ "$prog" = zke ] || again="$again $prog"
# With the program's own arguments, quoted for the shell, so that the command given works.
if [ $# -gt 0 ]; then again="$again$(printf ' %q' "$@")"; fi
cat <<END
run: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so $prog was not started.
The kit is built and installed in $kit. Start it
  in a window: where there is a display (a desktop's terminal, ssh -X), or on a virtual one:
               xvfb-run -s '-screen 0 1280x1024x24' $again
  headless:    KIT_SCRIPT=FILE $again, FILE holding keys, mouse moves, waits and
               screenshots (format in platform/host.h); KIT_HEADLESS=1 runs it without a script
END

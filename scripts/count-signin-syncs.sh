#!/bin/bash
# Counts the file syncs of the real program as a user starts it: Zav of a build
# tree on a fresh Xvfb display, a user who never ran it (empty folders, the
# middleware registered), against a zavserver process on loopback; user and
# password typed on the start page, the program traced from exec with strace.
# Runs twice on the same folders: a new user's first sign-in, then a returning
# user's. Not run by CI (needs Xvfb, xdotool and strace).
#
#   scripts/count-signin-syncs.sh [BUILD_DIR]   (default build/release)
#
# ZAV_SYNC_STACKS=1 adds the stack of each call to the traces.
# Prints, for each start, the syncs and renames from exec until the main
# window's search tab is bound, and the files they were for.
set -euo pipefail
build=$(realpath "${1:-build/release}")
bin=$(dirname "$(find "$build/bin" -name Zav -type f | head -1)")
work=$(mktemp -d /tmp/zav-syncs.XXXXXX)
display=":$((100 + RANDOM % 800))"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
port=$((20000 + RANDOM % 20000))
"$bin/zavserver" --store "$work/store.db" --users "$work/users.txt" --generate 300 --demo-password geheim \
  --port "$port" --research-port $((port + 1)) >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q . "$work/users.txt" 2>/dev/null && break; sleep 0.2; done

root="$work/user"
mkdir -p "$root"/home/.config/zav "$root"/home/.local/share "$root"/home/.cache "$root"/home/.local/state \
  "$root"/run "$root"/tmp "$root"/system
chmod 700 "$root/run"
cp "$build/config/zav/HKEY_CLASSES_ROOT.reg" "$root/home/.config/zav/"
cat >"$root/system/Zav.ini" <<INI
[NETWORK]
HOST0=127.0.0.1
PORT=$port
PORTSSL=$port
LSSSL=0
OV_RETRYCOUNT=0
[INSTALL]
APPKEY=0123456789ABCDEF0123456789ABCDEF012
[DEBUG]
WRITELOG=1
LOGFILE=$root/zav.log
INI

# One start: exec under strace, the sign-in typed, ended once the first search
# center is bound and a few seconds have passed (the windows' reads done).
start() {
  local name=$1
  : >"$root/zav.log"
  env -i PATH="$PATH" DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" \
    XDG_DATA_HOME="$root/home/.local/share" XDG_CACHE_HOME="$root/home/.cache" XDG_STATE_HOME="$root/home/.local/state" \
    XDG_RUNTIME_DIR="$root/run" TMPDIR="$root/tmp" ZAV_SYSTEM_CONFIG_DIR="$root/system" \
    strace ${ZAV_SYNC_STACKS:+-k} -f -y -tt -o "$work/$name.strace" -e trace=fsync,fdatasync,sync_file_range,rename,renameat,renameat2 \
    "$bin/Zav" &
  local zav=$!
  pids+=($zav)
  local window=""
  for _ in $(seq 150); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name Zavdesk 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "$name: no window" >&2; return 1; }
  sleep 1
  DISPLAY=$display import -window root "$work/$name-start.png" || true
  DISPLAY=$display xdotool windowfocus --sync "$window"
  # A returning user's name is offered, the password field focused.
  if [ "$name" = new ]; then
    DISPLAY=$display xdotool type --delay 30 demo
    DISPLAY=$display xdotool key Tab
  fi
  DISPLAY=$display xdotool type --delay 30 geheim
  DISPLAY=$display xdotool key Tab key space
  for _ in $(seq 300); do grep -q 'Search center 0 bound' "$root/zav.log" 2>/dev/null && break; sleep 0.1; done
  # The e-mail prompt of a user the server knows no address of.
  local prompt
  prompt=$(DISPLAY=$display xdotool search --onlyvisible --name E-Mail 2>/dev/null | head -1 || true)
  if [ -n "$prompt" ]; then
    DISPLAY=$display xdotool windowfocus --sync "$prompt" key ctrl+a
    DISPLAY=$display xdotool type --delay 30 demo@example.org
    DISPLAY=$display xdotool key Return
  fi
  sleep 5
  DISPLAY=$display import -window root "$work/$name-signed-in.png" || true
  cp "$root/home/.config/zav/HKEY_CURRENT_USER.reg" "$work/$name-signed-in.reg" 2>/dev/null || true
  echo "== $name: signed-in until SIGTERM; syncs from exec:"
  grep -E 'fsync|fdatasync|sync_file_range' "$work/$name.strace" | grep -v ' = -1' | sed -E 's/^[0-9]+ //' || true
  grep -E 'rename' "$work/$name.strace" | grep -v ' = -1' | sed -E 's/^[0-9]+ //' || true
  local before
  before=$(grep -cE '(fsync|fdatasync|sync_file_range)\(' "$work/$name.strace" || true)
  echo "syncs: $before"
  # The program itself, not strace above it, is asked to end.
  kill -TERM "$(ps -o pid= --ppid "$zav" | head -1)"
  for _ in $(seq 150); do kill -0 "$zav" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$zav" 2>/dev/null || true
  wait "$zav" 2>/dev/null || true
  cp "$root/home/.config/zav/HKEY_CURRENT_USER.reg" "$work/$name-closed.reg" 2>/dev/null || true
  echo "its close: $(($(grep -cE '(fsync|fdatasync|sync_file_range)\(' "$work/$name.strace" || true) - before)) syncs"
}

start new
start returning
echo "(traces in $work)"

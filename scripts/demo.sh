#!/usr/bin/env bash
# Starts Zav on the local demo server, for the user who runs it:
#  - starts zavserver on its demo corpus (data in ~/.local/share/zav-demo)
#    unless one already answers on the demo port,
#  - registers the middleware for this user,
#  - writes the settings that point Zav at the server,
#  - starts Zav. Sign in as "demo" with the password "demo".
# ZAV_DEMO_PORT chooses the server's port (the research port is the next one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="${ZAV_BIN:-$root/bin/Release}"
for file in Zav zavserver zavregsvr libzavnet.so; do
  if [ ! -e "$bin/$file" ]; then
    echo "demo: $bin/$file is missing; build first with: bash scripts/setup.sh" >&2
    exit 1
  fi
done

port="${ZAV_DEMO_PORT:-8080}"
data="${XDG_DATA_HOME:-$HOME/.local/share}/zav-demo"
config="${XDG_CONFIG_HOME:-$HOME/.config}/zav"
install -d -m 700 "$data" "$config"

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

if answers "$port"; then
  echo "demo: a server answers on port $port; Zav uses it"
else
  echo "demo: starting zavserver on port $port (log: $data/zavserver.log)"
  nohup "$bin/zavserver" --generate 20000 --store "$data/zavserver.db" --users "$data/zavserver-users.txt" \
    --port "$port" --research-port "$((port + 1))" >"$data/zavserver.log" 2>&1 &
  for _ in $(seq 1 300); do
    answers "$port" && break
    if ! kill -0 $! 2>/dev/null; then
      echo "demo: zavserver ended at start:" >&2
      cat "$data/zavserver.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  answers "$port" || { echo "demo: zavserver does not answer on port $port" >&2; exit 1; }
fi

# The middleware, registered for this user only.
"$bin/zavregsvr" "$bin/libzavnet.so"

# The installation's settings of the demo: Zav reads Zav.ini from the folder
# ZAV_SYSTEM_CONFIG_DIR names.
settings="$data/settings"
install -d -m 700 "$settings"
cat >"$settings/Zav.ini" <<INI
[NETWORK]
HOST0=127.0.0.1
PORT=$port
PORTSSL=$port
LSSSL=0
[INSTALL]
APPKEY=0123456789ABCDEF0123456789ABCDEF012
[DEBUG]
WRITELOG=1
LOGFILE=$data/zav.log
INI

echo "demo: starting Zav; sign in as demo with the password demo"
export ZAV_SYSTEM_CONFIG_DIR="$settings"
exec "$bin/Zav" "$@"

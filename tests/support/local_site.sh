# Shared by the whole-program runs: the maker's site served by nginx on a loopback port, and
# the program laid out as it is delivered. Source it; both work in the folder "$work".

# Holds the loopback port $1 for as long as the calling script runs: another run that wants the
# same port (the other build's suite, a second suite at the same time) waits here until this one
# is over, instead of finding the port taken. A keeper of its own holds the lock, so that nothing
# the script starts inherits it, and lets go as soon as the script is gone, however it ended.
hold_port() {
  [[ ${held_port:-} != "$1" ]] || return 0
  held_port=$1
  local lock="${TMPDIR:-/tmp}/sondrel-port-$1.lock" owner=$$ ready keeper
  ready=$(mktemp)
  (
    exec 9>"$lock"
    flock -w 900 9 || exit 1
    echo held >"$ready"
    while kill -0 "$owner" 2>/dev/null; do sleep 0.5; done
  ) </dev/null >/dev/null 2>&1 &
  keeper=$!
  until [[ -s $ready ]]; do
    kill -0 "$keeper" 2>/dev/null || { rm -f "$ready"; echo "port $1 stayed held by another run for 15 minutes"; exit 1; }
    sleep 0.1
  done
  rm -f "$ready"
}

# Serves the site folder $1 on 127.0.0.1:$2 until the calling script ends ($work/nginx.pid).
start_local_site() {
  local site=$1 port=$2
  mkdir -p "$work/www" "$work/tmp"
  cp -r "$site/www/." "$work/www/"
  cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
  access_log $work/access.log;
  client_body_temp_path $work/tmp; proxy_temp_path $work/tmp; fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp; scgi_temp_path $work/tmp;
  server {
    listen 127.0.0.1:$port;
    root $work/www;
    include $site/sondrel-cart.conf;
  }
}
CONF
  hold_port "$port"
  if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
    echo "port $port is already taken; configure another with -DSONDREL_BLACKBOX_PORT"; exit 1
  fi
  /usr/sbin/nginx -p "$work" -c "$work/nginx.conf" &
  for _ in $(seq 300); do (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break; sleep 0.1; done
}

# The program $1 in $work/app with the data of the folder $2 beside it.
lay_out_program() {
  mkdir -p "$work/app"
  cp "$1" "$work/app/sondrel"
  cp -rL "$(dirname "$1")/modules" "$work/app/modules"
  ln -s "$2/Recordings" "$work/app/Recordings"
  ln -s "$2/Panel Graphics" "$work/app/Panel Graphics"
}

# The start of a whole-program run: a fresh artefact folder $1, a work folder (sets work) that
# goes at the end with the site's server, the site folder $2 served on port $3, and the program $4
# laid out with the data of the folder $5 beside it, as it is delivered.
begin_site_run() {
  # Before the artefact folder: a run that holds the port may still be writing to it.
  hold_port "$3"
  rm -rf "$1"
  mkdir -p "$1"
  work=$(mktemp -d)
  trap 'kill $(cat "$work/nginx.pid" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
  start_local_site "$2" "$3"
  lay_out_program "$4" "$5"
}

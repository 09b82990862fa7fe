#!/usr/bin/env bash
# A throwaway PostgreSQL server for the service's tests, in one folder of its own:
#   tests/service/pg-cluster.sh start DIR   lays out a cluster in DIR, starts it listening on a
#                                           socket in DIR only (no TCP port), prints its URI
#   tests/service/pg-cluster.sh stop DIR    stops it at once and removes DIR
# The server refuses to run as root: as root, DIR is handed to the postgres user and the server
# programs run as that user. Speed over safety: no fsync, no synchronous commit (the data is
# thrown away; the tests kill service processes, never the server). PG_DURABLE=1 keeps the
# server's durable defaults, as a benchmark that compares it with SQLite's full syncs needs.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
bin=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ -z "$bin" ] || [ ! -x "$bin/pg_ctl" ]; then
  echo "pg-cluster: no PostgreSQL server programs under /usr/lib/postgresql (run scripts/install-deps.sh test)" >&2
  exit 1
fi
as_owner=()
if [ "$(id -u)" -eq 0 ]; then as_owner=(runuser -u postgres --); fi

case "$cmd" in
  start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    chmod 700 "$dir"
    "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    # -l: without a log file the server keeps the caller's stdout and stderr, and a harness that
    # waits for them to close would hang.
    settings="-k $dir -c listen_addresses= -c max_connections=400"
    if [ "${PG_DURABLE:-0}" != "1" ]; then
      settings="$settings -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$settings" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "postgresql://postgres@/postgres?host=$dir"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

# Sourced, not run. A private PostgreSQL 15 cluster for one run of the tests or the demo:
# data and unix socket under a temporary folder, no TCP listener, stopped on exit.
#
#   pg_cluster_start        starts it and exports PG_CLUSTER_DIR, PG_CLUSTER_SOCKET, PG_CLUSTER_USER
#   pg_cluster_conninfo DB  prints a libpq connection string for database DB
#   pg_cluster_stop         stops it and removes the folder (installed as an exit trap by start)
#   pg_cluster_test_template
#                           builds the template database the tests clone (the kit at the small
#                           scale) and exports what the tests read (VORNA_TEST_*, the role's password)

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}

# As root the server runs as the postgres user, which cannot enter /root: work from /.
_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

pg_cluster_start() {
  PG_CLUSTER_DIR=$(mktemp -d /tmp/vorna-pg.XXXXXX)
  PG_CLUSTER_SOCKET="$PG_CLUSTER_DIR/s"
  mkdir -p "$PG_CLUSTER_SOCKET"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres:postgres "$PG_CLUSTER_DIR"
    chmod 755 "$PG_CLUSTER_DIR"
    PG_CLUSTER_USER=postgres
  else
    PG_CLUSTER_USER=$(id -un)
  fi
  export PG_CLUSTER_DIR PG_CLUSTER_SOCKET PG_CLUSTER_USER
  trap pg_cluster_stop EXIT
  trap 'exit 130' INT TERM

  _pg_as_owner "$PG_BIN/initdb" -D "$PG_CLUSTER_DIR/data" -U "$PG_CLUSTER_USER" --auth=trust \
    --locale=C.UTF-8 --encoding=UTF8 >"$PG_CLUSTER_DIR/initdb.log" 2>&1 \
    || { cat "$PG_CLUSTER_DIR/initdb.log"; return 1; }
  cat >>"$PG_CLUSTER_DIR/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$PG_CLUSTER_SOCKET'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 256MB
work_mem = 64MB
timezone = 'America/Sao_Paulo'
CONF
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -l "$PG_CLUSTER_DIR/server.log" -w -t 60 start \
    >/dev/null || { cat "$PG_CLUSTER_DIR/server.log"; return 1; }
}

pg_cluster_conninfo() {
  printf "host=%s dbname=%s user=%s" "$PG_CLUSTER_SOCKET" "$1" "$PG_CLUSTER_USER"
}

pg_cluster_stop() {
  [ -n "${PG_CLUSTER_DIR:-}" ] && [ -d "$PG_CLUSTER_DIR" ] || return 0
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=
}

pg_cluster_test_template() {
  # The application role's password exists only for this run of the private cluster; the tests
  # that enable the role read it from the environment, as a deployment reads its settings.
  export VORNA_ROLE_PASSWORD=${VORNA_ROLE_PASSWORD:-$(od -An -tx1 -N15 /dev/urandom | tr -d ' \n' | tr a-f A-F)}
  psql "$(pg_cluster_conninfo postgres)" -q -v ON_ERROR_STOP=1 -c 'CREATE DATABASE vorna_template'
  "$(dirname "${BASH_SOURCE[0]}")/../hostdb/install" "$(pg_cluster_conninfo vorna_template)" --scale small

  export VORNA_TEST_PGHOST=$PG_CLUSTER_SOCKET
  export VORNA_TEST_PGUSER=$PG_CLUSTER_USER
  export VORNA_TEST_TEMPLATE=vorna_template
}

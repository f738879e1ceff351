#!/usr/bin/env bash
# The register on demo data: installs what is missing, builds, starts a private PostgreSQL
# cluster with the host database kit at the demo scale, and opens the register from the
# development host. Without a display the host runs under Xvfb and writes a screenshot of
# the register's window (SCREENSHOT, default ./register.png) instead.
# Postal codes go through the stand-in postal-code service (devhost/cep-service), started on
# the loopback interface with settings made up for this run, and stopped with the demo; so does
# monitoring, through the stand-in monitoring service (devhost/monitoring-service).
# Extra arguments go to vorna-host (for example --language 3 or --non-modal).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh"

source "$root/scripts/pg-cluster.sh"
pg_cluster_start
# The application role's password exists only for this run of the private cluster.
export VORNA_ROLE_PASSWORD=${VORNA_ROLE_PASSWORD:-$(od -An -tx1 -N15 /dev/urandom | tr -d ' \n' | tr a-f A-F)}
psql "$(pg_cluster_conninfo postgres)" -q -v ON_ERROR_STOP=1 -c 'CREATE DATABASE vorna_demo'
echo "Preparing the demo database..."
"$root/hostdb/install" "$(pg_cluster_conninfo vorna_demo)" --scale demo

# The postal-code service: the digest's parts exist only for this run, in the environment;
# the stand-in accepts the digest of every company of the demo, whichever the host picks.
random_text() { od -An -tx1 -N"$1" /dev/urandom | tr -d ' \n'; }
export VORNA_CEP_HASH_PREFIX=$(random_text 8) VORNA_CEP_HASH_CODE=$(random_text 1 | cut -c1)
export VORNA_CEP_HASH_SUFFIX=$(random_text 8)
cep_args=()
while IFS= read -r identification; do
  digest=$(printf '%s' "$VORNA_CEP_HASH_PREFIX$identification$VORNA_CEP_HASH_CODE$VORNA_CEP_HASH_SUFFIX" \
             | md5sum | cut -d' ' -f1 | tr a-f A-F)
  cep_args+=(--hash "$digest")
done < <(psql "$(pg_cluster_conninfo vorna_demo)" -qAt -v ON_ERROR_STOP=1 -c \
  "SELECT substr(upper(current_database()), 1, 100) || coalesce(substr(vorna.so_numero(cgc), 1, 100), '')
     FROM vorna_fis.empresa")
cep_port_file="$PG_CLUSTER_DIR/cep-service.port"
"$build/devhost/cep-service/vorna-cep-service" "${cep_args[@]}" --port-file "$cep_port_file" >/dev/null &
cep_pid=$!
monitoring_pid=
stop_services() {
  for pid in $cep_pid $monitoring_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap 'stop_services; pg_cluster_stop' EXIT
for _ in $(seq 100); do
  [ -s "$cep_port_file" ] && break
  kill -0 "$cep_pid" 2>/dev/null || { echo "The stand-in postal-code service did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$cep_port_file" ] || { echo "The stand-in postal-code service did not start" >&2; exit 1; }
export VORNA_CEP_HOST="127.0.0.1:$(cat "$cep_port_file")"
psql "$(pg_cluster_conninfo vorna_demo)" -q -v ON_ERROR_STOP=1 \
  -c 'UPDATE vorna.config_vorna SET utiliza_webservice_cep = 1'

# The monitoring service: its password exists only for this run, in the stand-in's environment
# and in the demo's integration row, which is pointed at the stand-in.
# The open requests of the demo's history are taken by the stand-in when first queried.
monitoring_port_file="$PG_CLUSTER_DIR/monitoring-service.port"
monitoring_senha=$(random_text 12)
VORNA_MONITORING_SERVICE_SENHA=$monitoring_senha \
  "$build/devhost/monitoring-service/vorna-monitoring-service" --usuario frigorifico --dominio vorna \
  --adota-solicitacoes \
  --port-file "$monitoring_port_file" >/dev/null &
monitoring_pid=$!
for _ in $(seq 100); do
  [ -s "$monitoring_port_file" ] && break
  kill -0 "$monitoring_pid" 2>/dev/null || { echo "The stand-in monitoring service did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$monitoring_port_file" ] || { echo "The stand-in monitoring service did not start" >&2; exit 1; }
# Through stdin, so that the password shows in no command line.
printf "UPDATE vorna_mat.integracao_api SET url = 'http://127.0.0.1:%s', senha = '%s' WHERE nome = 'SMGEO';\n" \
    "$(cat "$monitoring_port_file")" "$monitoring_senha" \
  | psql "$(pg_cluster_conninfo vorna_demo)" -q -v ON_ERROR_STOP=1

host=("$build/devhost/vorna-host" --conninfo "$(pg_cluster_conninfo vorna_demo)")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${host[@]}" "$@"
else
  shot=$(realpath -m "${SCREENSHOT:-register.png}")
  echo "No display: running under Xvfb, the register's window goes to $shot"
  xvfb-run -a -s "-screen 0 1600x1000x24" "${host[@]}" --screenshot "$shot" "$@"
fi

#!/usr/bin/env bash
# The register on demo data: installs what is missing, builds, starts a private PostgreSQL
# cluster with the host database kit at the demo scale, and opens the register from the
# development host. Without a display the host runs under Xvfb and writes a screenshot of
# the register's window (SCREENSHOT, default ./register.png) instead.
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

host=("$build/devhost/vorna-host" --conninfo "$(pg_cluster_conninfo vorna_demo)")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${host[@]}" "$@"
else
  shot=$(realpath -m "${SCREENSHOT:-register.png}")
  echo "No display: running under Xvfb, the register's window goes to $shot"
  xvfb-run -a -s "-screen 0 1600x1000x24" "${host[@]}" --screenshot "$shot" "$@"
fi

#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, builds,
# starts a private PostgreSQL cluster, builds the template database from the host
# database kit, and runs every test with CTest. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh"

source "$root/scripts/pg-cluster.sh"
pg_cluster_start
# The application role's password exists only for this run of the private cluster; the tests
# that enable the role read it from the environment, as a deployment reads its settings.
export VORNA_ROLE_PASSWORD=${VORNA_ROLE_PASSWORD:-$(od -An -tx1 -N15 /dev/urandom | tr -d ' \n' | tr a-f A-F)}
psql "$(pg_cluster_conninfo postgres)" -q -v ON_ERROR_STOP=1 -c 'CREATE DATABASE vorna_template'
"$root/hostdb/install" "$(pg_cluster_conninfo vorna_template)" --scale small

export VORNA_TEST_PGHOST=$PG_CLUSTER_SOCKET
export VORNA_TEST_PGUSER=$PG_CLUSTER_USER
export VORNA_TEST_TEMPLATE=vorna_template
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

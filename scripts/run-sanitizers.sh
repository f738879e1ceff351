#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-sanitizers/ (BUILD_DIR overrides), against a private PostgreSQL cluster as
# scripts/run-tests.sh starts it. A memory error, a leak or undefined behaviour ends the test
# program that met it, so the test fails. Extra arguments go to ctest.
#
# Leaks are checked at the end of every test program. scripts/sanitizers/lsan.supp silences
# only leaks that lie wholly inside system libraries (each entry says why).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-sanitizers}

"$root/scripts/install-deps.sh"

# The test programs and the probes are built with the same flags, so the sanitizers' runtime
# is in every executable that loads the plug-in or the checker. -O1 with line tables only:
# exact stack traces and a shorter build; the benchmarks are not built.
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target tests/all

source "$root/scripts/pg-cluster.sh"
pg_cluster_start
pg_cluster_test_template

# intercept_tls_get_addr=0: gcc 12's leak checker walks the dynamic TLS of libraries that were
# loaded and unloaded again (Qt's print support does so) and its tracer crashes on the stale
# block; without the interception it does not follow those blocks, and still checks the rest.
export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

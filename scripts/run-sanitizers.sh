#!/usr/bin/env bash
# The whole test suite built with sanitizers, against a private PostgreSQL cluster as
# scripts/run-tests.sh starts it. Extra arguments go to ctest.
#
#   scripts/run-sanitizers.sh                  AddressSanitizer and UBSan, in build-sanitizers/
#   scripts/run-sanitizers.sh --thread [...]   ThreadSanitizer, in build-tsan/
#   SANITIZER=thread scripts/run-sanitizers.sh   the same
#
# BUILD_DIR overrides the build folder. A memory error, a leak, undefined behaviour or a data race
# makes the test program that met it fail.
#
# Address mode: leaks are checked at the end of every test program; scripts/sanitizers/lsan.supp
# silences only leaks that lie wholly inside system libraries (each entry says why).
#
# Thread mode: the calls to the outside services run on worker threads while the interface
# thread goes on (src/net); a race between them, or a database statement from a worker, fails the
# test. Qt, libpq and libcurl are not built with the sanitizer, so only what they do through
# the threads' own synchronisation (mutexes, condition variables, thread start and join) is seen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitizer=${SANITIZER:-address}
if [ "${1:-}" = "--thread" ]; then
  sanitizer=thread
  shift
fi
case "$sanitizer" in
  address) build=${BUILD_DIR:-$root/build-sanitizers}; flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined" ;;
  thread) build=${BUILD_DIR:-$root/build-tsan}; flags="-fsanitize=thread" ;;
  *) echo "run-sanitizers.sh: SANITIZER is address or thread, not '$sanitizer'" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"

# The test programs and the probes are built with the same flags, so the sanitizer's runtime
# is in every executable that loads the plug-in or the checker. -O1 with line tables only:
# exact stack traces and a shorter build; the benchmarks are not built.
flags="$flags -fno-omit-frame-pointer"
link=$(echo "$flags" | grep -o -- '-fsanitize=[^ ]*')
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" \
  -DCMAKE_SHARED_LINKER_FLAGS="$link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
cmake --build "$build" --target tests/all

source "$root/scripts/pg-cluster.sh"
pg_cluster_start
pg_cluster_test_template

if [ "$sanitizer" = address ]; then
  # intercept_tls_get_addr=0: gcc 12's leak checker walks the dynamic TLS of libraries that were
  # loaded and unloaded again (Qt's print support does so) and its tracer crashes on the stale
  # block; without the interception it does not follow those blocks, and still checks the rest.
  export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  # A report makes the program end with a failure as soon as it is written (the stand-in
  # services, killed at the end of each test, would not get to report at their exit).
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

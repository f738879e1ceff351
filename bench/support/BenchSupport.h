// The measuring the benchmarks share. Each benchmark keeps its own sides and its own sample;
// what they have in common is how a side is timed, how its peak memory is read, and that each
// run of a side happens in a child process of its own, so that each side's peak is its own.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds from start to now.
double since(Clock::time_point start);

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"; the key without its colon), 0 when
// the line is missing.
long statusKb(const char *key);

// Starts the peak resident size afresh from the current size (Linux 4.0 and later), so that
// what the set-up touched and let go does not count as the side's peak.
void resetPeak();

// The growth of the peak resident size (VmHWM) over startKb, in MB.
double peakGrowthMb(long startKb);

// The program's one argument, CONNINFO; otherwise the usage goes to stderr and the process
// ends with exit code 2.
const char *conninfoArgument(int argc, char **argv);

// A connection to conninfo, or the process ends with exit code 2.
PGconn *connectOrDie(const char *conninfo);

// Unless result holds rows, the server's message goes to stderr and the process ends with
// exit code 2.
void tuplesOrDie(const PGresult *result);

// Reads every value of the first `rows` rows of result, as a grid reads a screenful. The sum
// of their lengths and first bytes keeps the reading from being left out.
long long readRows(const PGresult *result, int rows);

// The middle value (the upper one of an even count).
double median(std::vector<double> values);

// Runs side() in a child process and reads the Sample it returns back through a pipe into
// sample. False when the child did not hand over a whole sample or did not end with 0.
template <typename Sample, typename Side>
bool runInChild(Sample &sample, const Side &side)
{
    // The sample crosses the pipe as raw bytes.
    static_assert(std::is_trivially_copyable_v<Sample>);
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(2);
    // A child that ends with exit() would write the parent's pending output a second time.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Sample result = side();
        const ssize_t written = write(fds[1], &result, sizeof result);
        // _exit: the parent's atexit handlers and buffers are not the child's to run.
        _exit(written == sizeof result ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t got = read(fds[0], &sample, sizeof sample);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got == sizeof sample && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// runInChild, or the process ends with exit code 2 ("a benchmark run failed", with what in
// brackets when given); a sample with an `ok` member also fails when ok is 0.
template <typename Sample, typename Side>
Sample inChildOrDie(const Side &side, const char *what = nullptr)
{
    Sample sample;
    bool ok = runInChild(sample, side);
    if constexpr (requires { sample.ok; })
        ok = ok && sample.ok;
    if (!ok) {
        if (what)
            std::fprintf(stderr, "a benchmark run failed (%s)\n", what);
        else
            std::fprintf(stderr, "a benchmark run failed\n");
        std::exit(2);
    }
    return sample;
}

} // namespace bench

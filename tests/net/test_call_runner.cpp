// Work on worker threads, results on the interface thread: at most so many calls in flight,
// what the work asks of the interface thread done there one task at a time, and cancelling.
#include "net/CallRunner.h"

#include "db/Errors.h"
#include "ui/Progress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs the interface thread's event loop until `done` holds (or a bound far beyond what the
// test needs, so that a fault fails the test instead of hanging it).
template <class F>
bool runUntil(F done)
{
    const QDeadlineTimer bound(30s);
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Work that holds its worker until the test opens the gate.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> waiting{0};
    std::atomic<int> mostAtOnce{0};

    void pass()
    {
        const int now = ++waiting;
        int most = mostAtOnce.load();
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
        --waiting;
    }
    void openAll()
    {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

std::shared_ptr<net::CallControl> control()
{
    return std::make_shared<net::CallControl>(60s);
}

QString failureText(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ui::Cancelled &) {
        return QStringLiteral("cancelada");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(CallRunner, KeepsAtMostItsCallsInFlightAndHandsTheirOutcomesToTheInterfaceThread)
{
    Gate gate;
    net::CallRunner runner(2);
    QStringList outcomes;
    bool allOnInterface = true;
    for (int i = 0; i < 5; ++i) {
        runner.start(
            control(),
            [&gate, i] {
                gate.pass();
                if (i == 3)
                    throw std::runtime_error("falhou a 3");
            },
            [&, i](std::exception_ptr failure) {
                allOnInterface = allOnInterface && net::isInterfaceThread();
                outcomes << QStringLiteral("%1:%2").arg(i).arg(failureText(failure));
            });
    }
    ASSERT_TRUE(runUntil([&] { return gate.waiting == 2; }));
    EXPECT_EQ(runner.running(), 2);
    EXPECT_EQ(runner.queued(), 3);

    gate.openAll();
    ASSERT_TRUE(runUntil([&] { return runner.idle(); }));
    EXPECT_EQ(gate.mostAtOnce, 2);
    EXPECT_TRUE(allOnInterface);
    outcomes.sort();
    EXPECT_EQ(outcomes, (QStringList{"0:", "1:", "2:", "3:falhou a 3", "4:"}));
}

TEST(CallRunner, WorkAsksTheInterfaceThreadOneTaskAtATime)
{
    net::CallRunner runner(3);
    int busy = 0;
    int overlaps = 0;
    int ranOnInterface = 0;
    std::atomic<int> refused{0};
    int ended = 0;
    for (int i = 0; i < 3; ++i) {
        runner.start(
            control(),
            [&] {
                for (int step = 0; step < 20; ++step) {
                    // What a statement on the session's connection would be: on the interface
                    // thread, never two at once.
                    const int seen = net::onInterfaceThread([&] {
                        overlaps += busy;
                        ++busy;
                        ranOnInterface += net::isInterfaceThread() ? 1 : 0;
                        QCoreApplication::processEvents();
                        --busy;
                        return step;
                    });
                    EXPECT_EQ(seen, step);
                }
                // A failure there comes back here.
                try {
                    net::onInterfaceThread([] { throw db::DatabaseError(QStringLiteral("recusado")); });
                } catch (const db::DatabaseError &e) {
                    if (e.message() == QStringLiteral("recusado"))
                        ++refused;
                }
            },
            [&](std::exception_ptr failure) {
                EXPECT_EQ(failureText(failure), QString());
                ++ended;
            });
    }
    ASSERT_TRUE(runUntil([&] { return ended == 3; }));
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(ranOnInterface, 60);
    EXPECT_EQ(refused, 3);
}

TEST(CallRunner, CancellingEndsEveryJobAsCancelledAndRunsNothingMoreForThem)
{
    Gate gate;
    net::CallRunner runner(1);
    std::atomic<int> started{0};
    std::atomic<bool> taskRan{false};
    QStringList outcomes;
    for (int i = 0; i < 3; ++i) {
        runner.start(
            control(),
            [&] {
                ++started;
                gate.pass();
                // Asked after the cancel: not run.
                net::onInterfaceThread([&] { taskRan = true; });
            },
            [&, i](std::exception_ptr failure) { outcomes << QStringLiteral("%1:%2").arg(i).arg(failureText(failure)); });
    }
    ASSERT_TRUE(runUntil([&] { return gate.waiting == 1; }));
    runner.cancelAll();
    gate.openAll();
    ASSERT_TRUE(runUntil([&] { return runner.idle(); }));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(taskRan);
    outcomes.sort();
    EXPECT_EQ(outcomes, (QStringList{"0:cancelada", "1:cancelada", "2:cancelada"}));
}

TEST(CallRunner, ARunnerThatGoesWaitsForItsWorkersAndAnswersThemNoMore)
{
    Gate gate;
    std::atomic<bool> refused{false};
    std::thread opener;
    {
        net::CallRunner runner(1);
        runner.start(
            control(),
            [&] {
                gate.pass();
                try {
                    net::onInterfaceThread([] {});
                } catch (const ui::Cancelled &) {
                    refused = true;
                }
            },
            [](std::exception_ptr) { ADD_FAILURE() << "done ran for a runner that went"; });
        ASSERT_TRUE(runUntil([&] { return gate.waiting == 1; }));
        // The worker goes on while the runner goes: what it asks then is refused.
        opener = std::thread([&] { gate.openAll(); });
    }
    opener.join();
    EXPECT_TRUE(refused);
}

} // namespace

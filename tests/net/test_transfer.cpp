// One exchange with an outside service: what ends it (an answer, the operation's deadline, a
// cancel) and which hosts count as this computer.
#include "LoopbackServer.h"

#include "net/Transfer.h"

#include <QDeadlineTimer>

#include <thread>

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackServer;
using Outcome = net::Transfer::Result::Outcome;

TEST(Transfer, ACancelEndsTheExchangeInFlight)
{
    LoopbackServer silent(std::nullopt);
    // Far more time than the test takes: only the cancel can end the exchange as cancelled.
    net::CallControl control(60s);
    std::thread clerk([&] {
        // Once the exchange waits for its answer.
        const QDeadlineTimer bound(30s);
        while (silent.connections() == 0 && !bound.hasExpired())
            std::this_thread::sleep_for(5ms);
        control.cancel();
    });
    net::Transfer transfer(silent.url(), 1024);
    const net::Transfer::Result result = transfer.perform(control);
    clerk.join();
    EXPECT_EQ(result.outcome, Outcome::Cancelled);

    // A cancelled operation makes no further exchange.
    net::Transfer next(silent.url(), 1024);
    EXPECT_EQ(next.perform(control).outcome, Outcome::Cancelled);
    EXPECT_EQ(silent.connections(), 1);
}

TEST(Transfer, TheOperationsDeadlineHoldsForAllItsExchanges)
{
    LoopbackServer slow(1500ms);
    net::CallControl control(800ms);
    net::Transfer first(slow.url(), 1024);
    EXPECT_EQ(first.perform(control).outcome, Outcome::TimedOut);
    // The time is spent: the next exchange of the same operation is not even begun.
    net::Transfer second(slow.url(), 1024);
    EXPECT_EQ(second.perform(control).outcome, Outcome::TimedOut);
    EXPECT_EQ(slow.connections(), 1);

    // A fresh operation has its own time.
    net::CallControl fresh(30s);
    net::Transfer third(slow.url(), 1024);
    const net::Transfer::Result answered = third.perform(fresh);
    EXPECT_EQ(answered.outcome, Outcome::Answered);
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(answered.body, QByteArray("ok"));
}

TEST(Transfer, AReplyOverTheLimitIsNoReply)
{
    LoopbackServer server(0ms);
    net::CallControl control(30s);
    net::Transfer transfer(server.url(), 1);
    EXPECT_EQ(transfer.perform(control).outcome, Outcome::TooLarge);
}

TEST(Address, OnlyThisComputerIsLoopback)
{
    struct Case {
        const char *url;
        const char *host;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/api", "127.0.0.1", true},
        {"http://127.10.20.30/", "127.10.20.30", true},
        {"HTTP://LocalHost:1/", "LocalHost", true},
        {"http://[::1]:8080/", "[::1]", true},
        {"http://[::ffff:127.0.0.1]/", "[::ffff:127.0.0.1]", true},
        {"http://128.0.0.1/", "128.0.0.1", false},
        {"http://192.0.2.10:8080/api", "192.0.2.10", false},
        {"http://[2001:db8::1]/", "[2001:db8::1]", false},
        {"http://[::2]/", "[::2]", false},
        // Names that only look like this computer.
        {"http://127.0.0.1.example.com/", "127.0.0.1.example.com", false},
        {"http://localhost.example.com/", "localhost.example.com", false},
        // The user part is no host.
        {"http://127.0.0.1@servidor.example.com/", "servidor.example.com", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const net::Address address = net::addressOf(c.url);
        EXPECT_EQ(address.scheme, QStringLiteral("http"));
        EXPECT_EQ(address.host.toLower(), QString::fromLatin1(c.host).toLower());
        EXPECT_EQ(net::isLoopback(address.host), c.loopback);
    }
    EXPECT_TRUE(net::addressOf("não é endereço nenhum ://").host.isEmpty());
}

} // namespace

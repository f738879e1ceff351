#pragma once
// A server on the loopback interface for the tests of calls to outside services: it counts
// the connections it takes and answers each request with "200 OK" after `delay`, or never
// (silent) while it lives.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class LoopbackServer {
public:
    // No delay: silent.
    explicit LoopbackServer(std::optional<std::chrono::milliseconds> delay)
        : m_delay(delay)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-filled, so sin_port is 0 and bind lets the kernel pick a free port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listen, 16), 0);
        // getsockname reports the port bind was given, which url() then uses.
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Started last, once m_listen and m_port hold their final values.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        // The loop checks m_stop after each poll, which waits at most 10 ms, so join returns soon;
        // the listening socket is closed only once the thread no longer polls it.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    QByteArray url() const { return QByteArray("http://127.0.0.1:") + QByteArray::number(m_port) + "/recurso"; }
    int connections() const { return m_connections.load(); }

private:
    struct Client {
        int socket;
        std::chrono::steady_clock::time_point answerAt;
        bool answered = false;
    };

    // One thread for every connection: polls, accepts, reads what comes and answers when due.
    void serve()
    {
        std::vector<Client> clients;
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Client &c : clients)
                fds.push_back({c.socket, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 10);
            if (fds[0].revents & POLLIN) {
                const int socket = ::accept(m_listen, nullptr, nullptr);
                if (socket >= 0) {
                    ++m_connections;
                    // A silent server still gets a deadline an hour off, but the reply test below
                    // also requires m_delay, so nothing is ever sent.
                    clients.push_back({socket, std::chrono::steady_clock::now() + m_delay.value_or(std::chrono::hours(1))});
                }
            }
            char buffer[4096];
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (fds[i + 1].revents & POLLIN) {
                    // A return of zero or less means the peer closed or failed; the socket is
                    // closed and marked with -1 for removal.
                    if (::recv(clients[i].socket, buffer, sizeof buffer, 0) <= 0) {
                        ::close(clients[i].socket);
                        clients[i].socket = -1;
                    }
                }
            }
            for (Client &c : clients) {
                // answered keeps it to one reply; the socket stays open after replying until the
                // peer closes it.
                if (c.socket >= 0 && m_delay && !c.answered && std::chrono::steady_clock::now() >= c.answerAt) {
                    static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                    ::send(c.socket, reply, sizeof reply - 1, MSG_NOSIGNAL);
                    c.answered = true;
                }
            }
            // Marked clients are removed only after the loops, so marking with -1 inside them
            // never reshuffles the vector being walked.
            std::erase_if(clients, [](const Client &c) { return c.socket < 0; });
        }
        for (const Client &c : clients)
            ::close(c.socket);
    }

    std::optional<std::chrono::milliseconds> m_delay;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace nettest

#pragma once
// What the interface is told while a statement keeps the program waiting for the server.
//
// Statements are sent without blocking and their answer is awaited on the connection's
// socket. A statement that answers within the observer's threshold costs nothing more than
// a blocking call would; one that takes longer (a row or table locked by another session, a
// slow statement) calls waitStarted() once, then waitGoesOn() every few tens of
// milliseconds until the answer comes, and waitEnded() at the end. When waitGoesOn()
// returns false the server is asked to cancel the statement, which then ends in the
// server's error (SQLSTATE 57014) like any other failure.
//
// One observer serves the whole program (the interface installs its wait dialog); without
// one a statement simply waits for its answer.
#include <chrono>

namespace db {

class WaitObserver {
public:
    virtual ~WaitObserver() = default;

    // How long a statement may run before the observer hears of it.
    virtual std::chrono::milliseconds threshold() const { return std::chrono::milliseconds(1000); }
    // The statement passed the threshold and is still running.
    virtual void waitStarted() = 0;
    // Called repeatedly while the statement runs; false asks the server to cancel it.
    virtual bool waitGoesOn() = 0;
    // The answer came (or the connection failed); called once after waitStarted().
    virtual void waitEnded() = 0;
};

// The observer of the program, or null. Returns the one it replaces.
WaitObserver *setWaitObserver(WaitObserver *observer);
WaitObserver *waitObserver();

} // namespace db

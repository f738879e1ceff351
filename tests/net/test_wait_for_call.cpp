// The interface thread's wait for one call: the windows repaint and timers fire meanwhile, the
// wait dialog says what is awaited, and "Cancelar" ends the call at once.
#include "LoopbackServer.h"
#include "WaitDialogDriver.h"

#include "db/Errors.h"
#include "net/CallRunner.h"
#include "net/Transfer.h"
#include "net/WaitForCall.h"
#include "ui/Progress.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackServer;
using Outcome = net::Transfer::Result::Outcome;

// Counts paint events, so the test can tell that the window was really repainted during the wait,
// not only that updates were queued.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Finds the wait dialog by its object name among the visible top-level widgets and returns null
// once none is shown, which proves the dialog does not outlive the call.
QDialog *waitDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("F_AguardaServico") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}

TEST(WaitForCall, TheInterfaceRepaintsAndItsTimersFireWhileTheCallRuns)
{
    PaintCounter window;
    window.resize(200, 100);
    window.show();
    QCoreApplication::processEvents();
    // Paints are counted from here, so the paint from the first show does not count toward the
    // three the timer asks for.
    const int paintsBefore = window.paints;

    // The call ends only once the interface has shown it is alive.
    std::atomic<bool> alive{false};
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        ++ticks;
        window.update();
        // alive is set only after three timer ticks and three new paints, and both need the
        // interface thread's events to keep running while runWhileWaiting waits for the work.
        if (ticks >= 3 && window.paints - paintsBefore >= 3)
            alive = true;
    });
    timer.start(10);
    const bool seen = net::runWhileWaiting(QStringLiteral("Aguardando o teste..."),
                                           std::make_shared<net::CallControl>(60s), [&] {
                                               // The 30-second bound keeps a wait whose events
                                               // never run from hanging the test: the work then
                                               // returns false and seen fails.
                                               const QDeadlineTimer bound(30s);
                                               while (!alive && !bound.hasExpired())
                                                   std::this_thread::sleep_for(5ms);
                                               return alive.load();
                                           });
    EXPECT_TRUE(seen);

    // What the work throws comes back as it was thrown.
    try {
        net::runWhileWaiting(QStringLiteral("Aguardando o teste..."), std::make_shared<net::CallControl>(60s),
                             [] { throw db::DatabaseError(QStringLiteral("o serviço recusou")); });
        ADD_FAILURE() << "the failure was lost";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("o serviço recusou"));
    }
}

TEST(WaitForCall, TheWaitDialogSaysWhatIsAwaitedAndCancelarEndsTheCallAtOnce)
{
    LoopbackServer silent(std::nullopt);
    vorna::test::WaitDialogDriver clerk;
    // A minute for the call: only the cancel ends it as cancelled.
    std::atomic<int> outcome{-1};
    // The cancel shows up twice: the transfer inside reports Cancelled, and runWhileWaiting itself
    // throws ui::Cancelled to its caller, which EXPECT_THROW catches.
    EXPECT_THROW(net::runWhileWaiting(QStringLiteral("Aguardando o serviço de teste..."),
                                      std::make_shared<net::CallControl>(60s),
                                      [&] {
                                          net::Transfer transfer(silent.url(), 1024);
                                          // The work reaches its control through
                                          // net::currentCall(), the one given to runWhileWaiting,
                                          // so the driver's cancel reaches the transfer.
                                          outcome = int(transfer.perform(*net::currentCall()).outcome);
                                      }),
                 ui::Cancelled);
    EXPECT_TRUE(clerk.cancelled());
    EXPECT_EQ(outcome, int(Outcome::Cancelled));
    EXPECT_EQ(clerk.text(), QStringLiteral("Aguardando o serviço de teste..."));
    EXPECT_TRUE(clerk.modal());
    EXPECT_EQ(waitDialog(), nullptr);
}

} // namespace

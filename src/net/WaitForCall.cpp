#include "net/WaitForCall.h"

#include "net/CallRunner.h"
#include "ui/WaitDialog.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace net {

namespace {

std::atomic<long long> g_thresholdMs{500};

// While a call runs no window closes at the user's request: the action that waits for it
// would go on in a form that is gone. The wait dialog itself may (closing it cancels).
class KeepWindowsOpen : public QObject {
public:
    KeepWindowsOpen() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeepWindowsOpen() override { QCoreApplication::instance()->removeEventFilter(this); }
    const QObject *dialog = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous() && watched != dialog && watched->isWidgetType()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

std::chrono::milliseconds setWaitDialogThreshold(std::chrono::milliseconds threshold)
{
    return std::chrono::milliseconds(g_thresholdMs.exchange(threshold.count()));
}

void runWhileWaiting(const QString &awaited, const std::shared_ptr<CallControl> &control,
                     std::function<void()> work)
{
    if (!isInterfaceThread()) {
        work();
        return;
    }

    CallRunner runner(1);
    QEventLoop loop;
    bool ended = false;
    std::exception_ptr failure;
    runner.start(control, std::move(work), [&](std::exception_ptr f) {
        ended = true;
        failure = f;
        loop.quit();
    });

    KeepWindowsOpen keepOpen;
    // First quietly: a call that answers at once shows nothing, and the user's input waits.
    QTimer::singleShot(std::chrono::milliseconds(g_thresholdMs.load()), &loop, [&loop] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        // The window the clerk was in takes the keys again when the dialog goes.
        const QPointer<QWidget> window = QApplication::activeWindow();
        ui::WaitDialog dialog(awaited, QStringLiteral("F_AguardaServico"));
        dialog.setCancelHandler([&control] { control->cancel(); });
        dialog.waitStarted();
        keepOpen.dialog = dialog.dialog();
        while (!ended)
            loop.exec();
        dialog.waitEnded();
        if (window && window->isVisible())
            window->activateWindow();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace net

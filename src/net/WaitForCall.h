#pragma once
// The interface thread's wait for one call to an outside service.
//
// `work` runs on a worker thread (net/CallRunner.h) while the interface thread stays in its
// event loop: windows repaint and timers fire. For about half a second nothing shows and what
// the user types or clicks meanwhile waits for afterwards; no window closes. Then the wait
// dialog (ui/WaitDialog.h, application modal, so that no other action starts) says what is
// awaited and offers "Cancelar". Cancelling cancels the control: the transfer in flight ends at
// once, nothing the work brought back is used, and this throws ui::Cancelled (a silent abort)
// as soon as the worker has let go. Otherwise it returns what the work returned, or throws what
// it threw.
//
//     const auto control = std::make_shared<net::CallControl>(limite);
//     const QList<CepStruct> linhas = net::runWhileWaiting(
//         QStringLiteral("Aguardando o serviço de CEP..."), control, [&] { return consulta(); });
//
// Off the interface thread (a worker of a batch, a program without windows) the work runs on the
// calling thread.
#include "net/CallControl.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace net {

void runWhileWaiting(const QString &awaited, const std::shared_ptr<CallControl> &control,
                     std::function<void()> work);

template <class F>
auto runWhileWaiting(const QString &awaited, const std::shared_ptr<CallControl> &control, F &&work)
    -> std::invoke_result_t<F &>
{
    using R = std::invoke_result_t<F &>;
    if constexpr (std::is_void_v<R>) {
        runWhileWaiting(awaited, control, std::function<void()>(std::forward<F>(work)));
    } else {
        std::optional<R> result;
        runWhileWaiting(awaited, control, std::function<void()>([&] { result.emplace(work()); }));
        return std::move(*result);
    }
}

// How long a call runs before the wait dialog shows (about half a second). Returns the value
// it replaces.
std::chrono::milliseconds setWaitDialogThreshold(std::chrono::milliseconds threshold);

} // namespace net

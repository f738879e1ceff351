#pragma once
// Every user action runs through one guard.
//
//  - db::Abort ends the action quietly: whoever threw it has already told the user.
//  - db::RecordChangedError (a save that met a record somebody else changed or deleted)
//    tells the clerk and offers to reload the record (ui/data/RecordConflict.h).
//  - Any other exception goes to the installed exception handler (the error form
//    installs itself there once the session is synchronised); until one is installed,
//    to a plain error box through ui::Dialogs.
//  - Nothing escapes: no exception ever reaches Qt's event loop.
//
// How screens connect their handlers
// ----------------------------------
// Qt cannot carry an exception through its event loop, so every entry point from Qt
// into the system's code must be guarded:
//
//  - Signals: connect with ui::connectGuarded instead of QObject::connect:
//        ui::connectGuarded(B_Novo, &QAbstractButton::clicked, this, &TF_X::B_NovoClick);
//        ui::connectGuarded(grid, &QTableView::doubleClicked, this,
//                           [this](const QModelIndex &i) { GridDblClick(i); });
//    The slot may take fewer arguments than the signal, as with QObject::connect.
//  - Event handler overrides (showEvent, closeEvent, keyPressEvent, changeEvent, ...)
//    that run system code wrap it: ui::guarded([&] { FormShow(); });
//  - Timers and queued calls: QTimer::singleShot(0, this, ui::guard([this] { ... }));
//
// Data-layer callbacks (before-post and the like) run inside an action that is already
// guarded and let their exceptions propagate to it.

#include "db/Errors.h"

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

using ExceptionHandler = std::function<void(const std::exception &)>;

// Installs the handler that shows failures; returns the previous one. An empty handler
// restores the plain error box.
ExceptionHandler setExceptionHandler(ExceptionHandler handler);
const ExceptionHandler &exceptionHandler();

// The session's error display (the error form registers itself here when it is created and
// clears it when it goes); synchronising the session installs it with setExceptionHandler.
// Kept apart from the installed handler so that the form can exist before the session does.
void setSessionExceptionHandler(ExceptionHandler handler);
const ExceptionHandler &sessionExceptionHandler();

// Shows the exception being handled (call from inside a catch block): nothing for a
// silent abort, otherwise the installed handler or the plain error box. Never throws.
void reportCurrentException() noexcept;

// Runs the action under the guard. Returns true when it ran to its end, false when it
// ended with an exception (silent or shown).
bool guarded(const std::function<void()> &action) noexcept;

namespace detail {

template <typename F>
struct CallSignature : CallSignature<decltype(&std::decay_t<F>::operator())> {};
template <typename R, typename... A>
struct CallSignature<R (*)(A...)> {
    template <typename Fn>
    static auto wrap(Fn fn)
    {
        return [fn = std::move(fn)](A... args) mutable {
            guarded([&] { fn(std::forward<A>(args)...); });
        };
    }
};
template <typename C, typename R, typename... A>
struct CallSignature<R (C::*)(A...)> : CallSignature<R (*)(A...)> {};
template <typename C, typename R, typename... A>
struct CallSignature<R (C::*)(A...) const> : CallSignature<R (*)(A...)> {};

} // namespace detail

// The same callable, run under the guard, with the same (non-generic) parameters.
template <typename F>
auto guard(F fn)
{
    return detail::CallSignature<F>::wrap(std::move(fn));
}

// QObject::connect with the slot run under the guard: a member function of `receiver`.
template <typename Sender, typename Signal, typename Receiver, typename Class, typename R,
          typename... A>
    requires std::is_base_of_v<Class, Receiver>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver,
                                       R (Class::*slot)(A...),
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, receiver,
                            [receiver, slot](A... args) {
                                guarded([&] { (receiver->*slot)(std::forward<A>(args)...); });
                            },
                            type);
}

// QObject::connect with the slot run under the guard: any callable with fixed parameters,
// disconnected when `context` is destroyed.
template <typename Sender, typename Signal, typename F>
    requires(!std::is_member_function_pointer_v<F>)
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, const QObject *context,
                                       F slot, Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context, guard(std::move(slot)), type);
}

} // namespace ui

#include "ui/ActionGuard.h"

#include "db/RecordChangedError.h"
#include "ui/Dialogs.h"
#include "ui/data/RecordConflict.h"

#include <QString>
#include <QtGlobal>

#include <stdexcept>

namespace ui {

namespace {

ExceptionHandler &installedHandler()
{
    static ExceptionHandler handler;
    return handler;
}

void showPlainError(const std::exception &e) noexcept
{
    try {
        Dialogs::current().messageDlg(QString::fromUtf8(e.what()), MsgType::Error, MsgButton::OK);
    } catch (...) {
        qCritical("Erro não exibido: %s", e.what());
    }
}

void show(const std::exception &e) noexcept
{
    const ExceptionHandler &handler = installedHandler();
    if (!handler) {
        showPlainError(e);
        return;
    }
    try {
        handler(e);
    } catch (const db::Abort &) {
    } catch (const std::exception &failure) {
        // The handler itself failed (the server that words the message is gone, say):
        // the user still learns of the original failure.
        showPlainError(e);
        qWarning("Falha ao exibir o erro: %s", failure.what());
    } catch (...) {
        showPlainError(e);
    }
}

} // namespace

ExceptionHandler setExceptionHandler(ExceptionHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

const ExceptionHandler &exceptionHandler()
{
    return installedHandler();
}

namespace {
ExceptionHandler &sessionHandler()
{
    static ExceptionHandler handler;
    return handler;
}
} // namespace

void setSessionExceptionHandler(ExceptionHandler handler)
{
    sessionHandler() = std::move(handler);
}

const ExceptionHandler &sessionExceptionHandler()
{
    return sessionHandler();
}

void reportCurrentException() noexcept
{
    try {
        throw;
    } catch (const db::Abort &) {
    } catch (const db::RecordChangedError &e) {
        // Somebody else changed the record: the clerk chooses between reloading it and
        // going back to what he typed.
        try {
            resolveRecordConflict(e);
        } catch (...) {
            reportCurrentException();
        }
    } catch (const std::exception &e) {
        show(e);
    } catch (...) {
        show(std::runtime_error("Erro desconhecido."));
    }
}

bool guarded(const std::function<void()> &action) noexcept
{
    try {
        action();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace ui

#pragma once
// The session data module: what every screen of the library shares. The one connection
// Database1, known to every query as "Data_Base", with the lock and statement timeouts of the
// protected store (5 and 30 seconds unless it says otherwise) and the wait dialog that a
// statement running longer than a second shows; the language dispatcher that switches all
// translated forms; the localizer of the grid and control widgets' built-in texts.
#include "db/Database.h"
#include "ui/ControlsLocalizer.h"
#include "ui/LanguageDispatcher.h"
#include "ui/WaitDialog.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace host {

class ProtectedSettings;

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Creates the components and runs DataModuleCreate. A protected store that cannot be
    // trusted is reported through the application's exception display; the module is created
    // all the same, without the store's settings.
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    // Languages 1 Portuguese, 2 Spanish, 3 English; 1 at creation.
    ui::LanguageDispatcher *siLangDispatcher_Main;
    // "Data_Base". Closed at creation. Its parameter list is the one below until DBSync puts
    // the host's in its place; it is used only when the library connects by itself.
    db::Database *Database1;
    // Inactive unless the host's folder holds the translation file.
    ui::ControlsLocalizer cxLocalizer;

    // The dialog shown while a statement keeps the user waiting (the program's wait observer
    // while the module lives).
    ui::WaitDialog waitDialog;

    // Makes that company the session's company on the server.
    void SetEmpresa(double empresa);

    // Notes what the host set up in the session it hands over (its screen program, which the
    // permission functions read, and its company), so that a reconnection sets it up again.
    // DBSync calls it once the host's connection is adopted.
    void LembraSessao();


    // The parameter list Database1 starts with. SERVER NAME, USER NAME and PASSWORD come
    // from the protected configuration store (empty without one, or without the setting).
    static QStringList designTimeParams(const ProtectedSettings *store);
    // The lock and statement timeouts of the store, or their defaults (without a store, and for
    // a setting the store does not have). A setting that is not a number of seconds throws
    // ProtectedSettingsError.
    static db::StatementLimits statementLimits(const ProtectedSettings *store);

private:
    // Loads the translation file of the controls from the host executable's folder, when
    // there is one; a file that cannot be read is reported and leaves the localizer inactive.
    void DataModuleCreate();
    // The connection that Database1 opened by itself: enables the application role, proving
    // the role password of the protected store by challenge and response, the server's language conventions and the
    // company of DEFAULT COMPANY (1 when missing or not a number). Failures propagate.
    void Database1AfterConnect(db::Database &sender);
    // The set-up of Database1 connected again after it was lost (db::Database::reconnect, from
    // the error form's "Reconectar"; the role of a connection of the library's own comes from
    // Database1AfterConnect first): the host's screen program noted by LembraSessao, the
    // server's language conventions and the company in force before. The statement limits are
    // set again by the connection itself.
    void Database1AfterReconnect(db::Database &sender);

    QString m_programaDaSessao;
    std::optional<double> m_empresaDaSessao;

    db::WaitObserver *m_previousWaitObserver = nullptr;
};

// The answer that proves the role password to the server's challenge (vorna.desafio_papel):
// HMAC-SHA-256 of the challenge, keyed with the password's stored digest (SHA-256 of salt and
// password, then `iteracoes` - 1 times of digest and salt), in lower-case hexadecimal.
QString respostaDoPapel(const QString &senha, const QString &sal, qint64 iteracoes, const QString &desafio);

// The shared instance (null before the load block and after LibExit).
extern TDataModule_Library *DataModule_Library;

} // namespace host

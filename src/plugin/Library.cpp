#include "plugin/Library.h"

#include "db/Conversions.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"
#include "library/DataModule_Library.h"
#include "plugin/RegisterWindowFactory.h"
#include "library/Rotinas.h"
#include "errors/TF_Erro.h"
#include "report/TF_Listagem5.h"
#include "search/SearchDialogs.h"
#include "ui/ControlsLocalizer.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

namespace host::library {

namespace {

struct State {
    bool loaded = false;
    // The QApplication the library had to create because the host has none.
    std::unique_ptr<QApplication> ownApplication;
    // What "the application object" owns, in the order it was adopted.
    QList<QPointer<QObject>> owned;
    LocalClock localClock;
};

// Never destroyed: unload() may run while the process's statics are being destroyed. It lives
// in the library's own image, not on the heap, and unload() leaves none of its members there:
// a host that unloads the library gets all of it back.
State &state()
{
    alignas(State) static unsigned char storage[sizeof(State)];
    static State *s = new (storage) State;
    return *s;
}

// The QApplication the library's forms live in: the host's, or one of the library's own
// when the host has none.
void ensureApplication()
{
    QCoreApplication *existing = QCoreApplication::instance();
    if (qobject_cast<QApplication *>(existing))
        return;
    if (existing)
        throw std::runtime_error("O cadastro de propriedades rurais precisa de uma aplicação com interface gráfica "
                                 "(QApplication); o host criou uma aplicação sem interface.");
    static int argc = 1;
    static char name[] = "propriedaderural";
    static char *argv[] = {name, nullptr};
    state().ownApplication = std::make_unique<QApplication>(argc, argv);
}

TDataModule_Library &dataModule()
{
    if (!DataModule_Library)
        throw std::logic_error("O módulo de dados da biblioteca não existe (LibExit já foi chamado).");
    return *DataModule_Library;
}

QDateTime localNow()
{
    const LocalClock &clock = state().localClock;
    return clock ? clock() : QDateTime::currentDateTime();
}

// Both clocks as the wall-clock date and time they show, compared as such: at most three
// hours apart either way (exactly three still agrees).
bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    const QDateTime serverWall(server.date(), server.time(), Qt::UTC);
    const QDateTime localWall(local.date(), local.time(), Qt::UTC);
    constexpr qint64 threeHours = 3LL * 60 * 60 * 1000;
    return qAbs(serverWall.msecsTo(localWall)) <= threeHours;
}

// Text as the parameter list takes it: one line per line break, a break at the very end
// starting no line of its own.
QStringList textLines(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normalised.isEmpty())
        return {};
    if (normalised.endsWith(QLatin1Char('\n')))
        normalised.chop(1);
    return normalised.split(QLatin1Char('\n'));
}

// The register works only on a prepared connection: the host's, adopted by DBSync, or, asked for
// before DBSync, one the library opens by itself and prepares (role, conventions, company). One
// that cannot be prepared is closed again and the failure refuses the register.
void preparaConexao()
{
    db::Database &database = *dataModule().Database1;
    if (database.connected())
        return;
    try {
        database.open();
    } catch (...) {
        database.close();
        throw;
    }
}

} // namespace

void load()
{
    State &s = state();
    if (s.loaded)
        return;
    ensureApplication();
    // What unload() touches exists from here on, so that it outlives whatever is created
    // after the load block (statics go in the reverse order they came).
    ui::exceptionHandler();
    ui::ControlsLocalizer::installed();
    db::Session::instance();
    // The shared instances, each owned by the library, in their order: the search dialogs
    // and the report search dialog, the error form, then the session data module. Dates are
    // "dd/mm/yyyy" throughout the library (db/Conversions.h): there is no locale to change.
    search::createSearchDialogs(&adopt);
    F_Erro = new TF_Erro;
    adopt(F_Erro);
    DataModule_Library = new TDataModule_Library;
    adopt(DataModule_Library);
    // Every list form's "&Imprime" previews the listing of its grid.
    report::InstalaListagens();
    s.loaded = true;
}

bool loaded()
{
    return state().loaded;
}

QStringList ParametrosSessao()
{
    db::Query query;
    query.setSql(QStringLiteral("select * from vorna.vorna_session where name like '*BDE*%' order by n_value"));
    query.open();
    QString texto;
    for (; !query.eof(); query.next()) {
        QString nome = query.fieldByName(QStringLiteral("name"))->asString();
        nome.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        texto += nome + QLatin1Char('=') + query.fieldByName(QStringLiteral("c_value"))->asString() + QLatin1Char('\n');
    }
    query.close();
    query.setSql(QStringLiteral("delete vorna.vorna_session where name like '*BDE*%'"));
    query.execSql();
    return textLines(texto);
}

void dbSync(PGconn *handle)
{
    if (!handle)
        throw std::invalid_argument("DBSync: o host não informou a conexão com o banco de dados.");
    TDataModule_Library &module = dataModule();
    if (ui::sessionExceptionHandler())
        ui::setExceptionHandler(ui::sessionExceptionHandler());

    db::Database &database = *module.Database1;
    database.close();
    database.adoptHandle(handle);
    const QStringList parametros = ParametrosSessao();
    database.detach();
    database.setParams(parametros);
    database.adoptHandle(handle);
    module.LembraSessao();

    const int idioma = static_cast<int>(db::strToInt(database.paramValue(QStringLiteral("LANGUAGE"))).value_or(1));
    module.siLangDispatcher_Main->setActiveLanguage(idioma);
}

void showRegister(bool modal)
{
    preparaConexao();
    QPointer<QDialog> form = createRegisterWindow();
    F_PropriedadeRural = form;
    if (!modal) {
        adopt(form);
        form->show();
        return;
    }
    struct FreeForm {
        QPointer<QDialog> &form;
        ~FreeForm() { delete form.data(); }
    } freeForm{form};

    const QDateTime servidor = DataHoraServidor();
    const QDateTime local = localNow();
    if (!clocksAgree(servidor, local)) {
        ui::Dialogs::current().messageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                                          ui::MsgType::Warning, ui::MsgButton::OK);
        return;
    }
    form->exec();
}

void exit()
{
    // The search dialogs go first, then the error form and the data module. The report search
    // dialog stays until the library is unloaded.
    search::freeSearchDialogs();
    TF_Erro *erro = F_Erro;
    F_Erro = nullptr;
    delete erro;
    TDataModule_Library *module = DataModule_Library;
    DataModule_Library = nullptr;
    delete module;
    // Finished: an export called after this finds the library loaded anew.
    state().loaded = false;
}

void unload()
{
    State &s = state();
    // Widgets can only go while their QApplication exists; once the host has destroyed its
    // own, the process is ending and they go with it.
    if (QCoreApplication::instance()) {
        for (qsizetype i = s.owned.size() - 1; i >= 0; --i)
            delete s.owned[i].data();
    }
    s.owned = QList<QPointer<QObject>>(); // its storage too
    F_PropriedadeRural = nullptr;
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    ui::setExceptionHandler(nullptr);
    ui::setSessionExceptionHandler(nullptr);
    s.localClock = nullptr;
    s.ownApplication.reset();
    s.loaded = false;
}

void atBoundary(const char *exportName, const std::function<void()> &work) noexcept
{
    std::exception_ptr failure;
    try {
        work();
        return;
    } catch (...) {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            ui::reportCurrentException();
            return;
        }
        failure = std::current_exception();
    }
    // No window can be shown in this process: the host's standard error is all there is.
    try {
        QByteArray text;
        try {
            std::rethrow_exception(failure);
        } catch (const db::Abort &) {
            return;
        } catch (const db::DatabaseError &e) {
            text = e.message().toUtf8();
        } catch (const std::exception &e) {
            text = e.what();
        } catch (...) {
            text = "Erro desconhecido.";
        }
        std::fprintf(stderr, "propriedaderural: %s: %s\n", exportName, text.constData());
        std::fflush(stderr);
    } catch (...) {
    }
}

void adopt(QObject *object)
{
    state().owned.append(object);
}

void setLocalClock(LocalClock clock)
{
    state().localClock = std::move(clock);
}

void setSessionExceptionHandler(ui::ExceptionHandler handler)
{
    ui::setSessionExceptionHandler(std::move(handler));
}

} // namespace host::library

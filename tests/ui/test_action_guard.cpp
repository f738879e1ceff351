// The action guard: the silent abort shows nothing, every other failure reaches the
// installed handler (or, before one is installed, a plain error box), and nothing ever
// leaves a guarded slot.
#include "ScriptedDialogs.h"
#include "ui/ActionGuard.h"

#include <QObject>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using vorna::test::ScriptedDialogs;

namespace {

// Installs a recording handler for the test's duration.
class RecordingHandler {
public:
    RecordingHandler()
        : m_previous(ui::setExceptionHandler([this](const std::exception &e) { messages.push_back(e.what()); }))
    {
    }
    ~RecordingHandler() { ui::setExceptionHandler(m_previous); }

    std::vector<std::string> messages;

private:
    ui::ExceptionHandler m_previous;
};

struct NotAStdException {};

class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired(int code, const QString &text);
};

class Receiver : public QObject {
public:
    void onFired(int code) { throw std::runtime_error("falha " + std::to_string(code)); }
};

} // namespace

TEST(ActionGuard, EachKindOfEndingIsReportedOnlyWhereItBelongs)
{
    struct Case {
        const char *name;
        std::function<void()> action;
        bool completes;
        std::vector<std::string> handled;
    };
    const std::vector<Case> cases = {
        {"normal end", [] {}, true, {}},
        {"silent abort", [] { throw db::Abort(); }, false, {}},
        {"failure", [] { throw std::runtime_error("ORA-00001: restrição exclusiva violada"); }, false,
         {"ORA-00001: restrição exclusiva violada"}},
        {"not a std::exception", [] { throw NotAStdException(); }, false, {"Erro desconhecido."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHandler handler;
        ScriptedDialogs dialogs;  // no box may open
        EXPECT_EQ(ui::guarded(c.action), c.completes);
        EXPECT_EQ(handler.messages, c.handled);
    }
}

TEST(ActionGuard, WithoutHandlerAFailureShowsAPlainErrorBox)
{
    const ui::ExceptionHandler previous = ui::setExceptionHandler({});
    {
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Código já cadastrado"));
        EXPECT_FALSE(ui::guarded([] { throw std::runtime_error("Código já cadastrado"); }));
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls().front().type, ui::MsgType::Error);
        EXPECT_EQ(dialogs.calls().front().buttons, ui::MsgButtons(ui::MsgButton::OK));

        // The silent abort stays silent there too.
        EXPECT_FALSE(ui::guarded([] { throw db::Abort(); }));
    }
    ui::setExceptionHandler(previous);
}

TEST(ActionGuard, AHandlerThatFailsStillLetsTheUserSeeTheOriginalError)
{
    const ui::ExceptionHandler previous =
        ui::setExceptionHandler([](const std::exception &) { throw std::runtime_error("servidor fora do ar"); });
    {
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("falha original"));
        EXPECT_FALSE(ui::guarded([] { throw std::runtime_error("falha original"); }));
    }
    ui::setExceptionHandler(
        [](const std::exception &) { throw db::Abort(); });  // a handler may end quietly
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(ui::guarded([] { throw std::runtime_error("x"); }));
    }
    ui::setExceptionHandler(previous);
}

TEST(ActionGuard, GuardedSlotsKeepExceptionsOutOfTheSignalEmission)
{
    RecordingHandler handler;
    Sender sender;
    Receiver receiver;
    // A member function taking fewer arguments than the signal.
    ui::connectGuarded(&sender, &Sender::fired, &receiver, &Receiver::onFired);
    // A lambda taking all of them.
    QString seen;
    ui::connectGuarded(&sender, &Sender::fired, &receiver, [&seen](int code, const QString &text) {
        seen = text;
        if (code == 2)
            throw db::Abort();
    });

    EXPECT_NO_THROW(Q_EMIT sender.fired(1, QStringLiteral("um")));
    EXPECT_NO_THROW(Q_EMIT sender.fired(2, QStringLiteral("dois")));
    EXPECT_EQ(seen, QStringLiteral("dois"));
    EXPECT_EQ(handler.messages, (std::vector<std::string>{"falha 1", "falha 2"}));
}

TEST(ActionGuard, AClickedButtonWhoseHandlerFailsReportsAndCarriesOn)
{
    RecordingHandler handler;
    QPushButton button;
    int clicks = 0;
    ui::connectGuarded(&button, &QPushButton::clicked, &button, [&clicks] {
        if (++clicks == 1)
            throw std::runtime_error("primeiro clique falhou");
    });
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handler.messages, (std::vector<std::string>{"primeiro clique falhou"}));
}

#include "test_action_guard.moc"

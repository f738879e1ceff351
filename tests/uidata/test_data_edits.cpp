// Data-aware edits: what they show, what typing does to the dataset, and when and how the
// text reaches the field.
#include "UiDataSupport.h"
#include "ScriptedDialogs.h"

#include "db/Errors.h"
#include "ui/data/DBDateEdit.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBMemo.h"
#include "ui/data/DBText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

using db::DataSetState;
using db::FieldType;
using uidata::Table;
using uidata::Window;

namespace {

struct UiDataEdit : ::testing::Test {
    Window window;
    Table t{{"NOME", FieldType::String, 10},
            {"CEP", FieldType::String, 20},
            {"ALIQUOTA", FieldType::Float},
            {"ROTEIRO", FieldType::Memo},
            {"DATA", FieldType::Date}};
    ui::DBEdit *edit = window.add(new ui::DBEdit(&window.form));

    void SetUp() override
    {
        t.addRow({QStringLiteral("ANA"), QVariant(), 1234.5, QVariant(), QVariant()});
        t.addRow({QStringLiteral("BRUNO"), QVariant(), 2.0, QVariant(), QVariant()});
        t.table.first();
        edit->setDataSource(&t.source);
        window.show();
    }

    // Focuses the edit, types, and leaves it.
    void typeInto(QWidget *control, const QString &keys, bool selectAll = true)
    {
        control->setFocus(Qt::TabFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(control); line && selectAll)
            line->selectAll();
        QTest::keyClicks(control, keys);
    }
};

TEST_F(UiDataEdit, MaskedTypingIsStoredAsTheFieldsMaskSays)
{
    struct Case {
        const char *mask;
        const char *typed;
        QVariant stored;
    };
    const Case cases[] = {
        {"99999\\-999;1;_", "12345678", QStringLiteral("12345-678")},
        {"99999\\-999;0;_", "12345678", QStringLiteral("12345678")},
        {"99.999.999/9999-99;1;_", "12345678000199", QStringLiteral("12.345.678/0001-99")},
    };
    edit->setDataField(QStringLiteral("CEP"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        t.table.cancel();
        t.field("CEP")->setEditMask(QString::fromUtf8(c.mask));
        edit->reset();
        edit->setFocus(Qt::TabFocusReason);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        window.leaveTo();
        EXPECT_EQ(t.field("CEP")->value(), c.stored);
    }
}

// A form focuses its first field (or gives the focus back after a message) by program,
// often before its window is active: what is typed then goes over the mask all the same.
TEST_F(UiDataEdit, MaskedEditFocusedByTheProgramTakesWhatIsTyped)
{
    t.field("CEP")->setEditMask(QStringLiteral("99999\\-999;1;_"));
    edit->setDataField(QStringLiteral("CEP"));
    for (const bool janelaAtiva : {true, false}) {
        SCOPED_TRACE(janelaAtiva ? "active window" : "window activated afterwards");
        t.table.cancel();
        edit->reset();
        window.leaveTo();
        QWidget outra;
        if (!janelaAtiva) {
            outra.show();
            QApplication::setActiveWindow(&outra);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
        }
        edit->setFocus(Qt::OtherFocusReason);
        if (!janelaAtiva) {
            outra.hide();
            QApplication::setActiveWindow(&window.form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window.form));
        }
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("79002111"));
        window.leaveTo();
        EXPECT_EQ(t.field("CEP")->value(), QStringLiteral("79002-111"));
    }
}

TEST_F(UiDataEdit, EmptyMaskedEditGivesTheBlankEditTextAndStoresNull)
{
    t.field("CEP")->setEditMask(QStringLiteral("99999\\-999;1;_"));
    edit->setDataField(QStringLiteral("CEP"));
    EXPECT_EQ(edit->editText(), QStringLiteral("     -   "));
    typeInto(edit, QStringLiteral("123"));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    window.leaveTo();
    EXPECT_TRUE(t.field("CEP")->isNull());
}

TEST_F(UiDataEdit, CharCaseAndMaximumLength)
{
    struct Case {
        ui::DBEdit::CharCase charCase;
        const char *mask;
        int maxLength; // 0: the field's size
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {ui::DBEdit::UpperCase, "", 0, "sem bairro", "SEM BAIRRO"},
        {ui::DBEdit::UpperCase, ">LLL;1;_", 0, "abc", "ABC"},
        {ui::DBEdit::UpperCase, "LLL;1;_", 0, "abc", "ABC"},
        {ui::DBEdit::LowerCase, "", 0, "AbC", "abc"},
        {ui::DBEdit::NormalCase, "", 0, "MixeD", "MixeD"},
        {ui::DBEdit::NormalCase, "", 0, "abcdefghijklmn", "abcdefghij"}, // the field's size: 10
        {ui::DBEdit::NormalCase, "", 4, "abcdefghijklmn", "abcd"},
    };
    edit->setDataField(QStringLiteral("NOME"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        t.field("NOME")->setEditMask(QString::fromUtf8(c.mask));
        edit->setCharCase(c.charCase);
        edit->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
        edit->reset();
        typeInto(edit, QString::fromUtf8(c.typed));
        window.leaveTo();
        EXPECT_EQ(t.field("NOME")->asString().toStdString(), c.stored);
        t.table.cancel();
    }
}

TEST_F(UiDataEdit, TypingEditsTheDatasetAndLeavingWritesTheField)
{
    edit->setDataField(QStringLiteral("NOME"));
    int exits = 0;
    edit->onExit = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        // The field holds the text by the time the exit handler runs.
        EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("CARLA"));
        ++exits;
    };
    EXPECT_EQ(t.table.state(), DataSetState::Browse);
    typeInto(edit, QStringLiteral("CARLA"));
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("ANA")) << "written only when the edit is left";
    EXPECT_TRUE(edit->dataModified());
    window.leaveTo();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(edit->dataModified());
    t.table.post();
    t.table.first();
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("CARLA"));
}

TEST_F(UiDataEdit, PostingWritesThePendingTextOfTheFocusedEdit)
{
    edit->setDataField(QStringLiteral("NOME"));
    typeInto(edit, QStringLiteral("DORA"));
    ASSERT_TRUE(edit->hasFocus());
    t.table.post();
    EXPECT_EQ(t.table.state(), DataSetState::Browse);
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("DORA"));
}

TEST_F(UiDataEdit, MovingToAnotherRecordShowsItsValue)
{
    edit->setDataField(QStringLiteral("NOME"));
    EXPECT_EQ(edit->text(), QStringLiteral("ANA"));
    t.table.next();
    EXPECT_EQ(edit->text(), QStringLiteral("BRUNO"));
    t.table.close();
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(UiDataEdit, ARefusedValueIsReportedAndTheEditKeepsTheFocusAndText)
{
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Nome curto"));
    edit->setDataField(QStringLiteral("NOME"));
    t.field("NOME")->onValidate = [](db::Field &f) {
        if (f.pendingValue().toString().size() < 3)
            throw db::DatabaseError(QStringLiteral("Nome curto"));
    };
    bool exited = false;
    edit->onExit = [&](QObject *) { exited = true; };
    typeInto(edit, QStringLiteral("XY"));
    window.leaveTo();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("XY"));
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("ANA"));
    EXPECT_FALSE(exited);
    EXPECT_EQ(dialogs.calls().size(), 1u);

    // The same refusal while posting stops the post.
    EXPECT_THROW(t.table.post(), db::DatabaseError);
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
}

TEST_F(UiDataEdit, KeysAreRefusedWhenTheFieldCannotChange)
{
    struct Case {
        const char *why;
        std::function<void(Table &)> arrange;
    };
    const Case cases[] = {
        {"read-only field", [](Table &t) { t.field("NOME")->setReadOnly(true); }},
        {"autoEdit off", [](Table &t) { t.source.setAutoEdit(false); }},
        {"source disabled", [](Table &t) { t.source.setEnabled(false); }},
    };
    edit->setDataField(QStringLiteral("NOME"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        c.arrange(t);
        edit->reset();
        const QString before = edit->text();
        typeInto(edit, QStringLiteral("ZZ"));
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(t.table.state(), DataSetState::Browse);
        window.leaveTo();
        t.field("NOME")->setReadOnly(false);
        t.source.setAutoEdit(true);
        t.source.setEnabled(true);
    }
}

TEST_F(UiDataEdit, NumbersShowTheDisplayFormatUntilFocused)
{
    t.field("ALIQUOTA")->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    edit->setDataField(QStringLiteral("ALIQUOTA"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50"));
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("7,25"));
    window.leaveTo();
    EXPECT_DOUBLE_EQ(t.field("ALIQUOTA")->asFloat(), 7.25);
    EXPECT_EQ(edit->text(), QStringLiteral("7,25"));
}

TEST_F(UiDataEdit, EscapeBringsTheFieldValueBack)
{
    edit->setDataField(QStringLiteral("NOME"));
    typeInto(edit, QStringLiteral("OUTRO"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("ANA"));
    EXPECT_FALSE(edit->dataModified());
    window.leaveTo();
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("ANA"));
}

// The record form's ExecutaOnExit: takes the exit handler away, clears the focus (which
// writes the text) and calls the handler itself.
TEST_F(UiDataEdit, ExitHandlerCanBeDetachedWhileTheFocusLeaves)
{
    edit->setDataField(QStringLiteral("NOME"));
    int exits = 0;
    edit->onExit = [&](QObject *) { ++exits; };
    typeInto(edit, QStringLiteral("EVA"));

    ui::NotifyEvent detached = std::exchange(edit->onExit, nullptr);
    edit->clearFocus();
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("EVA"));
    EXPECT_EQ(exits, 0);
    detached(edit);
    edit->onExit = detached;
    EXPECT_EQ(exits, 1);
}

TEST_F(UiDataEdit, TypingIntoAnEmptyDatasetInsertsARecord)
{
    t.table.emptyTable();
    edit->setDataField(QStringLiteral("NOME"));
    typeInto(edit, QStringLiteral("NOVO"));
    EXPECT_EQ(t.table.state(), DataSetState::Insert);
    EXPECT_EQ(edit->text(), QStringLiteral("NOVO"));
    window.leaveTo();
    t.table.post();
    EXPECT_EQ(t.table.recordCount(), 1);
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("NOVO"));
}

TEST_F(UiDataEdit, MemoKeepsNewLinesAndItsMaximumLength)
{
    auto *memo = window.add(new ui::DBMemo(&window.form));
    memo->setDataSource(&t.source);
    memo->setDataField(QStringLiteral("ROTEIRO"));
    memo->setMaxLength(12);
    memo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(memo, QStringLiteral("ESTRADA"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("KM 12 NORTE"));
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    window.leaveTo();
    EXPECT_EQ(t.field("ROTEIRO")->asString(), QStringLiteral("ESTRADA\nKM 1"));
}

TEST_F(UiDataEdit, DateEditStoresDatesAndNullAndRefusesOthers)
{
    vorna::test::ScriptedDialogs dialogs;
    auto *date = window.add(new ui::DBDateEdit(&window.form));
    date->setDataSource(&t.source);
    date->setDataField(QStringLiteral("DATA"));

    typeInto(date, QStringLiteral("25122024"));
    window.leaveTo();
    EXPECT_EQ(t.field("DATA")->asDate(), QDate(2024, 12, 25));
    EXPECT_EQ(date->text(), QStringLiteral("25/12/2024"));

    date->setFocus(Qt::TabFocusReason);
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    window.leaveTo();
    EXPECT_TRUE(t.field("DATA")->isNull());

    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("não é uma data válida"));
    typeInto(date, QStringLiteral("31022024"));
    window.leaveTo();
    EXPECT_TRUE(date->hasFocus());
    EXPECT_TRUE(t.field("DATA")->isNull());

    date->setDate(QDate(2023, 1, 2));
    EXPECT_EQ(t.field("DATA")->asDate(), QDate(2023, 1, 2));
}

// What cannot be read as the field's type is refused naming the field as the form shows it:
// by the label that stands for the control, else by the field's display label.
TEST_F(UiDataEdit, WhatDoesNotConvertIsRefusedNamingTheFieldAsTheClerkSeesIt)
{
    auto *date = window.add(new ui::DBDateEdit(&window.form));
    date->setDataSource(&t.source);
    date->setDataField(QStringLiteral("DATA"));
    edit->setDataField(QStringLiteral("ALIQUOTA"));
    auto *label = window.add(new QLabel(&window.form));
    struct Case {
        QLineEdit *control;
        const char *labelText; // "" when no label stands for the control
        const char *displayLabel;
        const char *typed;
        const char *message;
    };
    const Case cases[] = {
        {edit, "Alíquota &DESCONTO:", "", "abc", "'abc' não é um valor numérico válido para o campo 'Alíquota DESCONTO'."},
        {edit, "", "Alíquota", "abc", "'abc' não é um valor numérico válido para o campo 'Alíquota'."},
        {edit, "", "", "1x", "'1x' não é um valor numérico válido para o campo 'ALIQUOTA'."},
        {date, "Data de &Cadastro", "", "31022024",
         "'31/02/2024' não é uma data válida para o campo 'Data de Cadastro'."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        label->setText(QString::fromUtf8(c.labelText));
        label->setBuddy(*c.labelText ? c.control : nullptr);
        t.field("ALIQUOTA")->setDisplayLabel(QString::fromUtf8(c.displayLabel));
        vorna::test::ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK);
        typeInto(c.control, QString::fromUtf8(c.typed));
        window.leaveTo();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(c.control->hasFocus());
        t.table.cancel();
    }
}

// The calendar of a date edit names months as a Brazilian calendar does, whatever the
// workstation's locale.
TEST_F(UiDataEdit, DateEditCalendarIsBrazilianWhateverTheWorkstation)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    auto *date = window.add(new ui::DBDateEdit(&window.form));
    date->setDate(QDate(2024, 3, 5));
    date->findChild<QAction *>(QStringLiteral("calendarButton"))->trigger();
    auto *calendar = date->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("março"));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    calendar->window()->hide();
    QLocale::setDefault(previous);
}

TEST_F(UiDataEdit, LabelShowsTheDisplayTextOfTheCurrentRecord)
{
    auto *label = window.add(new ui::DBText(&window.form));
    t.field("ALIQUOTA")->setDisplayFormat(QStringLiteral("0.000"));
    label->setDataSource(&t.source);
    label->setDataField(QStringLiteral("ALIQUOTA"));
    EXPECT_EQ(label->text(), QStringLiteral("1234,500"));
    t.table.next();
    EXPECT_EQ(label->text(), QStringLiteral("2,000"));
    t.table.edit();
    t.field("ALIQUOTA")->setAsFloat(3);
    EXPECT_EQ(label->text(), QStringLiteral("3,000"));
}

} // namespace

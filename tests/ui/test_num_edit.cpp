// TNumEdit with Brazilian separators whatever the workstation's locale (the fixture runs
// in the C locale): reading the text, the key filter, entering and leaving with the range
// check, and the unfocused painting.
#include "ui/NumEdit.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// Counts the focus events a widget receives.
class FocusEvents : public QObject {
public:
    explicit FocusEvents(QWidget *w) { w->installEventFilter(this); }
    int ins = 0;
    int outs = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        ins += e->type() == QEvent::FocusIn;
        outs += e->type() == QEvent::FocusOut;
        return false;
    }
};

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousLocale = QLocale();
        // A workstation whose locale says nothing Brazilian ("1,234.5").
        QLocale::setDefault(QLocale::c());
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        edit = new CountingNumEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        window.resize(240, 120);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { QLocale::setDefault(m_previousLocale); }

    // Focus on the edit with `text`, the caret at `caret`, nothing selected.
    void place(const QString &text, int caret)
    {
        edit->setFocus(Qt::OtherFocusReason);
        edit->setText(text);
        edit->setCursorPosition(caret);
        edit->beeps = 0;
    }

    QWidget window;
    QLineEdit *before = nullptr;
    CountingNumEdit *edit = nullptr;
    QLineEdit *after = nullptr;

private:
    QLocale m_previousLocale;
};

} // namespace

TEST_F(NumEditTest, ReadsTheNumberFromItsDigitsAndFirstDecimalSeparator)
{
    const std::pair<const char *, double> cases[] = {
        {"1.234,56", 1234.56}, {"-", 0},     {"abc", 0},     {"-0,5", -0.5},     {"", 0},
        {"12", 12},           {"1,2,3", 1.23}, {"-1.000", -1000}, {"R$ 7,5", 7.5}, {"5-", 5},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(TNumEdit::parse(QString::fromUtf8(text)), expected);
        edit->setText(QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(edit->value(), expected);
    }
}

// The workstation's locale, whatever it is, changes neither what the control reads nor what
// it shows nor what the separator keys type.
TEST_F(NumEditTest, SeparatorsAreBrazilianWhateverTheWorkstationsLocale)
{
    const QLocale workstations[] = {
        QLocale::c(),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Portuguese, QLocale::Brazil),
    };
    for (const QLocale &workstation : workstations) {
        SCOPED_TRACE(workstation.name().toStdString());
        QLocale::setDefault(workstation);
        EXPECT_DOUBLE_EQ(TNumEdit::parse(QStringLiteral("1.234,56")), 1234.56);
        EXPECT_EQ(TNumEdit::formatGrouped(1234567.891, 2), QStringLiteral("1.234.567,89"));
        EXPECT_EQ(TNumEdit::formatFixed(-1234.5, 2), QStringLiteral("-1234,50"));

        after->setFocus();
        edit->setDecimals(2);
        edit->setValue(1234567.891);
        EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234.567,89"));
        place(QStringLiteral("12"), 2);
        QTest::keyClicks(edit, QStringLiteral(".5"));
        EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
        EXPECT_DOUBLE_EQ(edit->value(), 12.5);
    }
}

TEST_F(NumEditTest, FormatsFixedAndWithThousandsSeparators)
{
    struct Case {
        double value;
        int decimals;
        const char *fixed;
        const char *grouped;
    };
    const Case cases[] = {
        {1234567.891, 2, "1234567,89", "1.234.567,89"},
        {-1234.5, 2, "-1234,50", "-1.234,50"},
        {999, 2, "999,00", "999,00"},
        {1000, 0, "1000", "1.000"},
        {-123456, 0, "-123456", "-123.456"},
        {-0.001, 2, "0,00", "0,00"},
        {0, 0, "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixed);
        EXPECT_EQ(TNumEdit::formatFixed(c.value, c.decimals), QString::fromUtf8(c.fixed));
        EXPECT_EQ(TNumEdit::formatGrouped(c.value, c.decimals), QString::fromUtf8(c.grouped));
    }
}

TEST_F(NumEditTest, KeyFilter)
{
    struct Case {
        const char *name;
        int decimals;
        const char *text;
        int caret;         // -1: all text selected
        QChar key;
        const char *expected;
        int beeps;
        std::optional<int> expectedCaret;
    };
    const Case cases[] = {
        {"digit at the end of a full decimal part is refused", 2, "12,34", 5, u'5', "12,34", 1, 5},
        {"digit inside a full decimal part pushes the last one out", 2, "12,34", 4, u'9', "12,39", 0, 5},
        {"digit at the start of the decimal part", 2, "12,34", 3, u'9', "12,93", 0, 4},
        {"digits in the integer part are free", 2, "12,34", 1, u'7', "172,34", 0, 2},
        {"separator refused without decimals", 0, "12", 2, u',', "12", 1, std::nullopt},
        {"point refused without decimals", 0, "12", 2, u'.', "12", 1, std::nullopt},
        {"point is the decimal separator", 2, "12", 2, u'.', "12,", 0, 3},
        {"separator cuts what would exceed the decimals", 2, "123456", 1, u',', "1,23", 0, 2},
        {"separator inside digits", 2, "1234", 2, u',', "12,34", 0, 3},
        {"separator again only moves the caret behind it", 2, "12,34", 0, u',', "12,34", 0, 3},
        {"minus on zero changes nothing", 2, "0,00", 1, u'-', "0,00", 0, 1},
        {"minus makes a positive number negative", 2, "12,50", 2, u'-', "-12,50", 0, 3},
        {"minus makes a negative number positive", 2, "-12,50", 3, u'-', "12,50", 0, 2},
        {"nothing may precede the sign", 2, "-12,50", 0, u'5', "-12,50", 1, 0},
        {"minus at the sign toggles it", 2, "-12,50", 0, u'-', "12,50", 0, 0},
        {"minus over the whole text is typed", 2, "12,50", -1, u'-', "-", 0, std::nullopt},
        {"digit over the whole text replaces it", 2, "12,50", -1, u'7', "7", 0, std::nullopt},
        {"separator over the whole text replaces it", 2, "12,50", -1, u',', ",", 0, std::nullopt},
        {"letters are refused", 2, "12", 2, u'a', "12", 1, 2},
        {"blanks are refused", 2, "12", 2, u' ', "12", 1, 2},
        {"backspace at the end of a full decimal part", 2, "12,34", 5, QChar(8), "12,3", 0, 4},
        {"backspace at the sign is refused", 2, "-12", 0, QChar(8), "-12", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit->setDecimals(c.decimals);
        place(QString::fromUtf8(c.text), c.caret < 0 ? 0 : c.caret);
        if (c.caret < 0)
            edit->selectAll();
        if (c.key == QChar(8))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClick(edit, c.key.toLatin1());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(edit->beeps, c.beeps);
        if (c.expectedCaret) {
            EXPECT_EQ(edit->cursorPosition(), *c.expectedCaret);
        }
    }
}

TEST_F(NumEditTest, KeysThatTypeNothingKeepTheirMeaning)
{
    place(QStringLiteral("12,34"), 5);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2,34"));
    EXPECT_EQ(edit->beeps, 0);
}

TEST_F(NumEditTest, LeavingChecksTheRange)
{
    struct Case {
        const char *name;
        double min;
        double max;
        const char *text;
        bool handler;
        bool leaves;
    };
    const Case cases[] = {
        {"no range", 0, 0, "-5", false, true},
        {"inside the range", 1, 100, "100", false, true},
        {"below the minimum, no handler: beep", 1, 100, "0", false, false},
        {"above the maximum, handler told", 1, 100, "100,01", true, false},
        {"minimum alone still bounds the maximum at 0", 10, 0, "15", false, false},
        {"maximum alone", 0, 50, "-1", true, false},
    };
    for (bool byMouse : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byMouse ? " (mouse)" : " (Tab)"));
            edit->setMinValue(c.min);
            edit->setMaxValue(c.max);
            int told = 0;
            QMetaObject::Connection connection;
            if (c.handler)
                connection = QObject::connect(edit, &TNumEdit::outOfRange, [&told] { ++told; });
            place(QString::fromUtf8(c.text), 0);
            QSignalSpy exited(edit, &TNumEdit::exited);
            QSignalSpy entered(edit, &TNumEdit::entered);
            FocusEvents afterFocus(after);

            if (byMouse)
                QTest::mouseClick(after, Qt::LeftButton);
            else
                QTest::keyClick(edit, Qt::Key_Tab);

            EXPECT_EQ(QApplication::focusWidget(), c.leaves ? static_cast<QWidget *>(after) : edit);
            EXPECT_EQ(exited.count(), c.leaves ? 1 : 0);
            EXPECT_EQ(told, !c.leaves && c.handler ? 1 : 0);
            EXPECT_EQ(edit->beeps, !c.leaves && !c.handler ? 1 : 0);
            if (!c.leaves) {
                EXPECT_EQ(edit->selectedText(), edit->text());
                // The focus never moved: the control that was about to get it saw
                // nothing, and the edit did not enter again.
                EXPECT_EQ(afterFocus.ins, 0);
                EXPECT_EQ(afterFocus.outs, 0);
                EXPECT_EQ(entered.count(), 0);
            }
            QObject::disconnect(connection);
            edit->setMinValue(0);
            edit->setMaxValue(0);
        }
    }
}

TEST_F(NumEditTest, EnteringShowsThePlainNumberAllSelected)
{
    edit->setValue(1234.5);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());

    // A click that gives the focus selects everything; a click on the focused control
    // places the caret.
    before->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, DecimalsReformatTheValue)
{
    edit->setValue(12.345);
    EXPECT_EQ(edit->text(), QStringLiteral("12,35"));
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("12,350"));
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

TEST_F(NumEditTest, UnfocusedPaintingShowsTheFormattedValueAligned)
{
    after->setFocus();
    edit->setDecimals(2);
    edit->setValue(1234567.891);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234.567,89"));
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1234567,89"));
    edit->setShowSeparator(true);

    // Where the ink lies in the painted control.
    const auto inkSpan = [this] {
        const QImage image = edit->grab().toImage();
        int left = image.width(), right = -1;
        const int y0 = image.height() / 4, y1 = image.height() * 3 / 4;
        for (int x = 3; x < image.width() - 3; ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    struct Case {
        Qt::Alignment alignment;
        const char *name;
    };
    for (const Case &c : {Case{Qt::AlignRight, "right"}, Case{Qt::AlignLeft, "left"}, Case{Qt::AlignHCenter, "centre"}}) {
        SCOPED_TRACE(c.name);
        edit->setAlignment(c.alignment | Qt::AlignVCenter);
        const auto [left, right] = inkSpan();
        ASSERT_LT(left, right) << "nothing painted";
        const int w = edit->width();
        const int textWidth = edit->fontMetrics().horizontalAdvance(edit->formattedText());
        EXPECT_NEAR(right - left, textWidth, 4);  // the grouped text, not the plain one
        if (c.alignment == Qt::AlignRight)
            EXPECT_GT(right, w - 10);
        else if (c.alignment == Qt::AlignLeft)
            EXPECT_LT(left, 10);
        else
            EXPECT_NEAR((left + right) / 2, w / 2, 4);
    }
}

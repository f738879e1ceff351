// The system's edit masks turned into Qt input masks, and the values read back from what a
// masked line edit shows.
#include "ui/data/EditMask.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(UiDataEditMask, TranslatesToQtInputMasks)
{
    struct Case {
        const char *mask;
        const char *qt;
        bool saveLiterals;
    };
    const Case cases[] = {
        // optional and required digits swap their letters
        {"99999\\-999;1;_", "00000-000;_", true},
        {"00000\\-000;0;_", "99999-999;_", false},
        {"99.999.999/9999-99;1;_", "00.000.000/0000-00;_", true},
        // letters, alphanumerics, any character
        {"LlAaCc;1;_", "AaNnXx;_", true},
        // literals that Qt would read as mask characters are escaped
        {"\\A\\9-99;1;_", "\\A\\9-00;_", true},
        {"P-99;0;*", "P-00;*", false},
        {"D9;1;_", "\\D0;_", true},
        // case switches; '!' has no Qt counterpart; '_' is a blank literal
        {">LL<ll<>LL;1;_", ">AA<aa!AA;_", true},
        {"!99_99;1;_", "00 00;_", true},
        // a picture alone saves the literals and shows '_'
        {"(99) 9999-9999", "(00) 0000-0000;_", true},
        {"", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        const ui::EditMask mask(QString::fromUtf8(c.mask));
        EXPECT_EQ(mask.qtInputMask().toStdString(), c.qt);
        EXPECT_EQ(mask.saveLiterals(), c.saveLiterals);
    }
}

TEST(UiDataEditMask, ForcedCaseReplacesTheMasksOwnSwitches)
{
    EXPECT_EQ(ui::EditMask(QStringLiteral("<LL;1;_")).qtInputMask(QLatin1Char('>')), QStringLiteral(">AA;_"));
}

// What is stored and what the system's code reads as the edit text, from the characters
// typed into a QLineEdit that carries the translated mask.
TEST(UiDataEditMask, ValuesReadBackFromTheEdit)
{
    struct Case {
        const char *mask;
        const char *typed;
        const char *stored;
        const char *editText;
    };
    const Case cases[] = {
        {"99999\\-999;1;_", "12345678", "12345-678", "12345-678"},
        {"99999\\-999;0;_", "12345678", "12345678", "12345-678"},
        {"99999\\-999;1;_", "", "", "     -   "},
        {"99999\\-999;1;_", "123", "123  -", "123  -   "},
        {"99.999.999/9999-99;1;_", "12345678000199", "12.345.678/0001-99", "12.345.678/0001-99"},
        {"99.999.999/9999-99;0;_", "12345678000199", "12345678000199", "12.345.678/0001-99"},
        {">LLL;1;_", "abc", "ABC", "ABC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.typed);
        const ui::EditMask mask(QString::fromUtf8(c.mask));
        QLineEdit edit;
        edit.setInputMask(mask.qtInputMask());
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(mask.valueFromDisplay(edit.displayText()).toStdString(), c.stored);
        EXPECT_EQ(mask.editTextFromDisplay(edit.displayText()).toStdString(), c.editText);
    }
}

} // namespace

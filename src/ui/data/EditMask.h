#pragma once
// The system's edit masks ("99999\-999;1;_") on Qt's line edits.
//
// A mask has up to three parts separated by ';': the picture, whether the literal
// characters are saved with the value ('0': not saved; anything else or nothing: saved),
// and the character shown for a position not typed yet ('_' unless given).
//
// Picture characters, and what they become in a QLineEdit input mask:
//
//   system  meaning                          Qt
//   0       digit, required                  9
//   9       digit, optional                  0
//   #       digit or sign, optional          #
//   L / l   letter, required / optional      A / a
//   A / a   letter or digit, req. / opt.     N / n
//   C / c   any character, req. / opt.       X / x
//   >  <    upper / lower case from here     >  <
//   <>      no case conversion from here     !
//   !       blanks kept on the left          (dropped)
//   \x      x as a literal                   x (escaped when Qt would read it)
//   _       a blank as a literal             ' '
//   other   a literal                        the same (escaped when Qt would read it)
#include <QChar>
#include <QString>

#include <vector>

namespace ui {

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_positions.empty(); }
    const QString &source() const { return m_source; }
    // The QLineEdit::inputMask() for this mask; `caseMark` ('>' or '<', or none) forces a
    // letter case on every position.
    QString qtInputMask(QChar caseMark = QChar()) const;
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    // Number of character positions (literals included).
    int length() const { return int(m_positions.size()); }
    bool isLiteral(int position) const { return m_positions[std::size_t(position)].literal; }

    // From what a masked QLineEdit shows (its displayText(): literals in place, the blank
    // character where nothing was typed):
    //  - the value to store: "" when nothing was typed; else the typed characters, with the
    //    literals when they are saved and a space for each position left blank (trailing
    //    spaces dropped);
    QString valueFromDisplay(const QString &display) const;
    //  - the text as the system's masked edits present it: literals in place and a space
    //    for each blank position ("     -   " for an empty postal code);
    QString editTextFromDisplay(const QString &display) const;
    //  - whether the value is whole: nothing typed at all (no value), or every required
    //    position (0, L, A, C) typed. "79123-45" under "00000\-000" is not.
    bool isComplete(const QString &display) const;

private:
    struct Position {
        bool literal;
        QChar ch;     // the literal, or the Qt mask character
        QChar caseMark; // '>', '<', '!' or null: the case switch in force from here
    };

    QString m_source;
    std::vector<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
};

} // namespace ui

#include "ui/NumEdit.h"

#include "db/Conversions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr QChar CopyKey(3);
constexpr QChar PasteKey(22);
constexpr QChar CutKey(24);
constexpr QChar BackspaceKey(8);

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(formatFixed(0, m_decimals));
}

// Format ------------------------------------------------------------------------------

// The plug-in's numbers are Brazilian whatever the workstation's locale says.
QChar TNumEdit::decimalSeparator()
{
    return db::kDecimalSeparator;
}

QChar TNumEdit::thousandsSeparator()
{
    return db::kThousandSeparator;
}

double TNumEdit::parse(const QString &text)
{
    const QChar separator = decimalSeparator();
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            number += c;
        } else if (c == separator && !separatorSeen) {
            number += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    const double magnitude = number.toDouble();  // C locale
    return magnitude != 0 && text.startsWith(QLatin1Char('-')) ? -magnitude : magnitude;
}

QString TNumEdit::formatFixed(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    if (s.startsWith(QLatin1Char('-')) && parse(s.mid(1)) == 0)
        s.remove(0, 1);  // no "-0,00"
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

QString TNumEdit::formatGrouped(double value, int decimals)
{
    QString s = formatFixed(value, decimals);
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = s.indexOf(decimalSeparator());
    if (end < 0)
        end = s.size();
    for (qsizetype i = end - 3; i > start; i -= 3)
        s.insert(i, thousandsSeparator());
    return s;
}

// Properties --------------------------------------------------------------------------

double TNumEdit::value() const
{
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return parse(text());
}

void TNumEdit::setValue(double value)
{
    setText(formatFixed(value, m_decimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double current = value();
    m_decimals = std::clamp(decimals, 0, 255);
    setValue(current);
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

bool TNumEdit::inRange(double value) const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    return m_minValue <= value && value <= m_maxValue;
}

QString TNumEdit::formattedText() const
{
    return m_showSeparator ? formatGrouped(value(), m_decimals) : formatFixed(value(), m_decimals);
}

void TNumEdit::beep()
{
    QApplication::beep();
}

// Entering and leaving ----------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Coming back to the window or from a popup is not entering the control.
    const bool entering = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (entering)
        setText(formatFixed(value(), m_decimals));
    QLineEdit::focusInEvent(event);
    if (!entering)
        return;
    Q_EMIT entered();
    selectAll();
    m_selectOnClick = reason == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                         && isVisible() && isEnabled() && window()->isVisible();
    m_selectOnClick = false;
    if (!leaving || inRange(value())) {
        QLineEdit::focusOutEvent(event);
        update();
        if (leaving)
            Q_EMIT exited();
        return;
    }
    // Out of range: the focus comes straight back, silently, so that the control that
    // was about to get it never sees it come and go; the exit handling does not run.
    setFocus(Qt::NoFocusReason);
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange)))
        Q_EMIT outOfRange();
    else
        beep();
    selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick)
        selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The click that gave the focus selects everything.
    if (m_selectOnClick) {
        selectAll();
        m_selectOnClick = false;
    }
}

// Key filter --------------------------------------------------------------------------

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    QChar key;
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_C)
        key = CopyKey;
    else if (mods == Qt::ControlModifier && event->key() == Qt::Key_V)
        key = PasteKey;
    else if (mods == Qt::ControlModifier && event->key() == Qt::Key_X)
        key = CutKey;
    else if (mods == Qt::NoModifier && event->key() == Qt::Key_Backspace)
        key = BackspaceKey;
    else if (mods == Qt::NoModifier && event->text().size() == 1 && event->text().front().isPrint())
        key = event->text().front();

    if (key.isNull()) {
        // Keys that type nothing (arrows, Home, Delete, Tab, Enter, Esc, ...) keep their
        // usual meaning.
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    keyCharacter(key);
}

void TNumEdit::keyCharacter(QChar key)
{
    const QChar separator = decimalSeparator();
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;

    const bool digit = isDigit(key);
    const bool control = key == BackspaceKey || key == CopyKey || key == PasteKey || key == CutKey;
    if (!digit && key != separator && key != QLatin1Char('-') && !control) {
        beep();
        return;
    }
    const bool allSelected = hasSelectedText() && selectedText().size() == text().size();
    // Nothing may be typed before the sign.
    if (key != QLatin1Char('-') && value() < 0 && cursorPosition() == 0 && !hasSelectedText()) {
        beep();
        return;
    }
    if (key == separator && m_decimals == 0) {
        beep();
        return;
    }

    if (key == QLatin1Char('-') && !allSelected) {
        toggleSign();
        return;
    }

    if (key == separator && !allSelected) {
        const QString t = text();
        const qsizetype at = t.indexOf(separator);
        if (at >= 0) {
            setCursorPosition(int(at) + 1);
            return;
        }
        // At most `Decimals` digits may follow the new separator.
        const int caret = cursorPosition();
        setText(t.left(caret + m_decimals));
        setCursorPosition(caret);
    }

    // A full decimal part: a digit typed inside it pushes its last digit out; at its end
    // nothing more is accepted. Backspace always works.
    if (key != BackspaceKey && !hasSelectedText()) {
        const QString t = text();
        const int caret = cursorPosition();
        const qsizetype at = t.indexOf(separator);
        if (at >= 0 && caret > at && t.size() - at - 1 >= m_decimals) {
            if (caret >= t.size()) {
                beep();
                return;
            }
            if (digit) {
                setText(t.left(t.size() - 1));
                setCursorPosition(caret);
            } else if (key == PasteKey || key == CutKey) {
                // Pasting or cutting there would break the decimal part.
                beep();
                return;
            }
        }
    }
    typeCharacter(key);
}

void TNumEdit::typeCharacter(QChar key)
{
    if (key == BackspaceKey)
        backspace();
    else if (key == CopyKey)
        copy();
    else if (key == PasteKey)
        paste();
    else if (key == CutKey)
        cut();
    else
        insert(QString(key));
}

void TNumEdit::toggleSign()
{
    const double v = value();
    const int caret = cursorPosition();
    if (v > 0) {
        setText(QLatin1Char('-') + text());
        setCursorPosition(caret + 1);
    } else if (v < 0 && text().startsWith(QLatin1Char('-'))) {
        setText(text().mid(1));
        setCursorPosition(std::max(0, caret - 1));
    }
}

// Painting ----------------------------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);

    // The same text rectangle as the edit's own: its contents less its margins.
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    p.setClipRect(r);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    p.drawText(r, int(horizontal | Qt::AlignVCenter), formattedText());
}

#pragma once
// TNumEdit: a single-line edit for one number.
//
// While it has the focus it shows the plain number with `Decimals` decimals and filters
// the keys typed into it; without the focus it paints the number formatted (with
// thousands separators when `ShowSeparator`) and aligned, by default to the right.
// Leaving it with a value outside [MinValue, MaxValue] (when either is non-zero) is
// refused: outOfRange() is emitted (a beep when nothing is connected) and the focus
// stays. Separators are Brazilian (decimal comma, thousands point) whatever the
// workstation's locale.
//
// Signals for the control's events: entered() (OnEnter), exited() (OnExit, only when the
// focus really leaves) and outOfRange() (OnOutOfRange).

#include <QLineEdit>

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double Value READ value WRITE setValue)
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);  // 0..255; reformats the value

    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    // Read from the text; writing sets the text to the value with `Decimals` decimals.
    double value() const;
    void setValue(double value);

    // Both limits 0: any value; otherwise MinValue <= value <= MaxValue.
    bool inRange(double value) const;

    // What the control paints while it does not have the focus.
    QString formattedText() const;

    // The number in a text: its digits and its first decimal separator, everything else
    // skipped; negative when the text begins with "-" and the number is not zero.
    static double parse(const QString &text);
    // Fixed-point with `decimals` decimals and no thousands separators ("1234,50").
    static QString formatFixed(double value, int decimals);
    // With thousands separators ("1.234,50").
    static QString formatGrouped(double value, int decimals);
    static QChar decimalSeparator();
    static QChar thousandsSeparator();

Q_SIGNALS:
    void entered();
    void exited();
    void outOfRange();

protected:
    // The refusal of a key or of leaving: the system beep.
    virtual void beep();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void keyCharacter(QChar key);
    void typeCharacter(QChar key);
    void toggleSign();

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_selectOnClick = false;
};

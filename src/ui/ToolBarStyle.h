#pragma once
// The look of the system's tool bars, shared by the base forms, the list and record forms
// and the print form: a white panel across the top (a 5-pixel strip, the bar of
// buttons, an etched bottom line) holding flat 65 x 26 buttons whose glyph sits above a
// bold navy caption with an accelerator letter, and whose hint is the tool tip.
//
//     ui::ToolBarPanel *panel = new ui::ToolBarPanel(this);      // Panel_ToolBar & co.
//     QToolButton *b = panel->toolBar()->addButton(QStringLiteral("B_Novo"),
//         QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"), ui::Glyph::New);
//     panel->toolBar()->addDivider(QStringLiteral("Template_Separator2"));

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QToolButton>

class QHBoxLayout;

namespace ui {

namespace toolbar {
inline constexpr int PanelHeight = 37;
inline constexpr int StripHeight = 5;
inline constexpr int BarHeight = 30;
inline constexpr int BevelHeight = 3;
inline constexpr int ButtonWidth = 65;
inline constexpr int ButtonHeight = 26;
inline constexpr int DividerWidth = 8;
inline constexpr int GlyphSize = 12;
QColor captionColor();  // navy
QColor checkedColor();  // pale amber: the ground of a button that stays pressed
QFont captionFont(const QFont &base);
} // namespace toolbar

// The glyphs drawn for the tool bar buttons.
enum class Glyph { None, Exit, Find, Search, Details, Print, Chart, New, Edit, Delete, Filter, Save, Cancel, Preview };

QIcon glyphIcon(Glyph glyph);

// A flat tool bar button: white, a thin frame only under the mouse, sunken while pressed
// (and, a checkable one while checked, sunken on a pale amber ground); the glyph above the
// caption. It never takes the keyboard focus (clicking it leaves the
// focus where it was), and its caption's accelerator (Alt+letter) clicks it.
class ToolBarButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolBarButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A gap between buttons; a divider also draws an etched vertical line in its middle.
class ToolBarSeparator : public QWidget {
    Q_OBJECT
public:
    ToolBarSeparator(int width, bool divider, QWidget *parent = nullptr);

    bool isDivider() const { return m_divider; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_divider;
};

// The bar of buttons (ToolBar1): a white row, left-aligned.
class ToolBarRow : public QFrame {
    Q_OBJECT
public:
    explicit ToolBarRow(QWidget *parent = nullptr);

    // Appends a widget after the last one added.
    void addWidget(QWidget *widget);
    ToolBarButton *addButton(const QString &objectName, const QString &caption,
                             const QString &hint, Glyph glyph);
    ToolBarSeparator *addSeparator(const QString &objectName, int width);
    ToolBarSeparator *addDivider(const QString &objectName, int width = toolbar::DividerWidth);
    // A button put just before `before` (a widget of this bar), for a form that adds buttons
    // in the middle of a bar its base built.
    ToolBarButton *insertButton(QWidget *before, const QString &objectName, const QString &caption,
                                const QString &hint, Glyph glyph);

private:
    QHBoxLayout *m_layout;
};

// The etched line along the bottom of the tool bar panel (Bevel_Panel).
class BevelLine : public QWidget {
    Q_OBJECT
public:
    explicit BevelLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The white tool bar panel (Panel_ToolBar) with its top strip (Panel_TopToolBar), its
// bar of buttons (ToolBar1) and its bottom line (Bevel_Panel), named as the forms name them.
class ToolBarPanel : public QFrame {
    Q_OBJECT
public:
    explicit ToolBarPanel(QWidget *parent = nullptr);

    QFrame *topStrip() const { return m_topStrip; }
    ToolBarRow *toolBar() const { return m_toolBar; }
    BevelLine *bevel() const { return m_bevel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QFrame *m_topStrip;
    ToolBarRow *m_toolBar;
    BevelLine *m_bevel;
};

// Paints `widget`'s background white.
void makeWhite(QWidget *widget);

} // namespace ui

#include "ui/data/GridParts.h"

#include "db/Field.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DataSetModel.h"
#include "ui/data/EditMask.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTextLayout>

namespace ui {

// ---- header ------------------------------------------------------------------------------

BandHeaderView::BandHeaderView(DataSetModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void BandHeaderView::setBands(const QStringList &captions)
{
    m_bands = captions;
    updateGeometry();
    viewport()->update();
}

int BandHeaderView::bandHeight() const
{
    return hasBands() ? height() / 2 : 0;
}

int BandHeaderView::bandOf(int logical) const
{
    if (!hasBands() || logical < 0 || logical >= m_model->columnCount())
        return -1;
    const int band = m_model->column(logical).band;
    return band >= 0 && band < int(m_bands.size()) ? band : -1;
}

QRect BandHeaderView::bandRect(int band) const
{
    QRect rect;
    for (int logical = 0; logical < count(); ++logical) {
        if (isSectionHidden(logical) || bandOf(logical) != band)
            continue;
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), bandHeight());
        rect = rect.isNull() ? section : rect.united(section);
    }
    return rect;
}

QSize BandHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (hasBands())
        size.setHeight(size.height() * 2);
    return size;
}

void BandHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (bandOf(logicalIndex) < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

void BandHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!hasBands())
        return;
    QPainter painter(viewport());
    // Runs of neighbouring columns (in visual order) of the same band share one caption.
    int visual = 0;
    while (visual < count()) {
        const int logical = logicalIndex(visual);
        const int band = bandOf(logical);
        if (isSectionHidden(logical) || band < 0) {
            ++visual;
            continue;
        }
        int left = sectionViewportPosition(logical);
        int right = left + sectionSize(logical);
        int next = visual + 1;
        for (; next < count(); ++next) {
            const int l = logicalIndex(next);
            if (isSectionHidden(l))
                continue;
            if (bandOf(l) != band)
                break;
            right = sectionViewportPosition(l) + sectionSize(l);
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        // A band wider than the view is drawn over its visible part, so that its caption
        // stays in sight instead of centring somewhere off screen.
        option.rect = QRect(left, 0, right - left, bandHeight()).intersected(viewport()->rect());
        option.text = m_bands[band];
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        option.sortIndicator = QStyleOptionHeader::None;
        option.state |= QStyle::State_Raised;
        if (!option.rect.isEmpty() && option.rect.intersects(event->rect()))
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        visual = next;
    }
}

void BandHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (hasBands() && event->position().y() < bandHeight()) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void BandHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (hasBands() && event->position().y() < bandHeight()) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

// ---- footer ------------------------------------------------------------------------------

GridFooter::GridFooter(DBGrid *grid) : QWidget(grid), m_grid(grid)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_grid->horizontalHeader();
    const DataSetModel *model = m_grid->dataModel();
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const QRect cell(header->sectionViewportPosition(logical), 1, header->sectionSize(logical), height() - 2);
        if (cell.right() < 0 || cell.left() > width())
            continue;
        const QString text = m_grid->footerText(logical);
        if (model->column(logical).footerKind == FooterKind::None)
            continue;
        const QRect box = cell.adjusted(1, 1, -2, -1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRect(box);
        Qt::Alignment alignment = model->column(logical).alignment & Qt::AlignHorizontal_Mask;
        if (!alignment)
            alignment = Qt::AlignRight;
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(box.adjusted(3, 0, -3, 0), int(alignment | Qt::AlignVCenter),
                         fontMetrics().elidedText(text, Qt::ElideRight, box.width() - 6));
    }
}

// ---- cells -------------------------------------------------------------------------------

GridDelegate::GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    if (const db::Field *f = m_grid->dataModel()->fieldOf(index.column())) {
        const EditMask mask(f->editMask());
        if (!mask.isEmpty())
            editor->setInputMask(mask.qtInputMask());
        else if (f->dataType() == db::FieldType::String && f->size() > 0)
            editor->setMaxLength(f->size());
    }
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    if (alignment.isValid())
        editor->setAlignment(alignment.value<Qt::Alignment>());
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    edit->setText(index.data(Qt::EditRole).toString());
    edit->setModified(false);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit || !edit->isModified())
        return;
    QString value = edit->text();
    if (const db::Field *f = m_grid->dataModel()->fieldOf(index.column())) {
        const EditMask mask(f->editMask());
        if (!mask.isEmpty())
            value = mask.valueFromDisplay(edit->displayText());
    }
    if (model->setData(index, value, Qt::EditRole))
        edit->setModified(false);
}

bool GridDelegate::holdsRefusedText(const QWidget *editor)
{
    // setModelData clears the flag once the field takes the text.
    const auto *edit = qobject_cast<const QLineEdit *>(editor);
    return edit && edit->isModified();
}

bool GridDelegate::writes(QWidget *editor, bool again)
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!again && edit && editor == m_refusedEditor && edit->isModified() && edit->text() == m_refusedText)
        return false;
    // The grid hands the editor back to setModelData with its cell (a commit already under
    // way, while the refusal's message is up, is not started again).
    Q_EMIT commitData(editor);
    if (!holdsRefusedText(editor))
        return true;
    m_refusedEditor = editor;
    m_refusedText = edit->text();
    return false;
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    bool closing = false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier))
            return false;  // the grid's way out; the editor ignores it, so it reaches the grid
        closing = tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    } else if (event->type() == QEvent::FocusOut) {
        const QWidget *focus = QApplication::focusWidget();
        closing = !focus || (focus != editor && !editor->isAncestorOf(focus));
    }
    if (closing && !writes(editor, false)) {
        if (QApplication::focusWidget() != editor && editor->isVisible())
            editor->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    constexpr QStyleOptionViewItem::ViewItemFeatures others =
        QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    // What the style does besides the text: the whole cell is the text's place.
    const bool plain = !opt.text.isEmpty() && !(opt.features & others) && opt.showDecorationSelected
        && !(opt.state & QStyle::State_Editing);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
    }
    const bool oneLine = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine || line.naturalTextWidth() > textRect.width()) {
        // Several lines, or a text to elide: the style's own way.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    // Background and selection as the style draws them, then the text and the focus frame
    // (which lies over the text) as it would.
    const bool focus = opt.state & QStyle::State_HasFocus;
    opt.text.clear();
    opt.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const bool enabled = opt.state & QStyle::State_Enabled;
    const bool selected = opt.state & QStyle::State_Selected;
    QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    if (focus) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(opt);
        frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        frame.backgroundColor = opt.palette.color(enabled ? QPalette::Normal : QPalette::Disabled,
                                                  selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
    painter->restore();
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected) || m_grid->hasFocus())
        return;
    // Without the focus the current cell keeps its row's text colour (red for a blocked
    // property) over a pale mark; the white-on-highlight look is the focused grid's.
    const QColor base = option->palette.color(QPalette::Active, QPalette::Base);
    const QColor mark = option->palette.color(QPalette::Active, QPalette::Highlight);
    const QColor pale((mark.red() + 3 * base.red()) / 4, (mark.green() + 3 * base.green()) / 4,
                      (mark.blue() + 3 * base.blue()) / 4);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QBrush text = foreground.canConvert<QBrush>() ? foreground.value<QBrush>()
                                                         : option->palette.brush(QPalette::Active, QPalette::Text);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(group, QPalette::Highlight, pale);
        option->palette.setBrush(group, QPalette::HighlightedText, text);
    }
}

} // namespace ui

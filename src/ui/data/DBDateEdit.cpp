#include "ui/data/DBDateEdit.h"

#include "db/Conversions.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "ui/ActionGuard.h"
#include "ui/ControlsLocalizer.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString kDateMask = QStringLiteral("99/99/9999;1;_");

QIcon calendarIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(40, 70, 150));
    for (int y = 8; y <= 12; y += 2) {
        for (int x = 3; x <= 12; x += 3)
            p.fillRect(x, y, 2, 1, QColor(60, 60, 60));
    }
    return QIcon(pixmap);
}

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent) : DBEdit(parent)
{
    setEditMask(kDateMask);
    QAction *drop = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    connect(drop, &QAction::triggered, this, &DBDateEdit::showCalendar);
}

QString DBDateEdit::textOfField(const db::Field &field, bool) const
{
    const QDate date = field.asDate();
    return date.isValid() ? db::dateToStr(date) : QString();
}

QDate DBDateEdit::date() const
{
    const QString typed = valueText().trimmed();
    if (typed.isEmpty())
        return QDate();
    return db::strToDate(typed).value_or(QDate());
}

void DBDateEdit::storeInField(db::Field &field)
{
    const QString typed = valueText().trimmed();
    if (typed.isEmpty()) {
        field.clear();
        return;
    }
    const std::optional<QDate> date = db::strToDate(typed);
    if (!date || !date->isValid())
        throw db::DatabaseError(
            QStringLiteral("'%1' não é uma data válida para o campo '%2'.").arg(editText(), link()->caption()));
    field.setAsDate(*date);
}

void DBDateEdit::setDate(const QDate &date)
{
    if (!link()->dataSource()) {
        setText(date.isValid() ? db::dateToStr(date) : QString());
        return;
    }
    pick(date);
}

void DBDateEdit::pick(const QDate &date)
{
    if (link()->dataSource() && !link()->editing() && !beginChange())
        return;
    setText(date.isValid() ? db::dateToStr(date) : QString());
    if (!link()->dataSource())
        return;
    link()->setModified(true);
    guarded([this] { link()->updateRecord(); });
}

void DBDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        m_calendar = new QCalendarWidget(m_popup);
        // Months and weekdays named, and weeks laid out, as a Brazilian calendar does,
        // whatever the workstation's locale.
        m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_calendar->setGridVisible(true);
        auto *today = new QPushButton(controlText(ControlTexts::DatePopupToday), m_popup);
        auto *clear = new QPushButton(controlText(ControlTexts::DatePopupClear), m_popup);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(today);
        buttons->addWidget(clear);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(m_calendar);
        layout->addLayout(buttons);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
            m_popup->hide();
            pick(d);
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate d) {
            m_popup->hide();
            pick(d);
        });
        connect(today, &QPushButton::clicked, this, [this] {
            m_popup->hide();
            pick(QDate::currentDate());
        });
        connect(clear, &QPushButton::clicked, this, [this] {
            m_popup->hide();
            pick(QDate());
        });
    }
    const QDate current = date();
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    DBEdit::keyPressEvent(event);
}

} // namespace ui

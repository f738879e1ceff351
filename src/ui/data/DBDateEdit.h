#pragma once
// A date edit bound to a Date or DateTime field, that may be left empty (a null date).
//
// The date is typed as "dd/mm/yyyy" in a masked edit, or picked from a calendar that the
// button at the right (or Alt+Down, or F4) drops down, with "Today" and "Clear" (texts
// from the controls' translation file). An empty edit stores null; a text that is not a
// date is refused when the edit is left, and the focus stays. A DateTime field gets the
// date at midnight. Everything else is as in DBEdit.
#include "ui/data/DBEdit.h"

#include <QDate>

class QCalendarWidget;
class QFrame;

namespace ui {

class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    // The date typed; invalid when the edit is empty (or does not hold a date).
    QDate date() const;
    // Shows the date (an invalid date empties the edit). A bound edit changes the field
    // the way typing would: the dataset goes into edit and the field is written at once.
    void setDate(const QDate &date);

    // The calendar, shown below the edit.
    void showCalendar();

protected:
    QString textOfField(const db::Field &field, bool forEditing) const override;
    void storeInField(db::Field &field) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(const QDate &date);

    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace ui

#pragma once
// A shown, active window to put data-aware controls on, and an in-memory table with a
// data source over it.
#include "db/DataSource.h"
#include "db/MemTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace uidata {

struct Window {
    QWidget form;
    QVBoxLayout *layout = new QVBoxLayout(&form);
    // A plain control to move the focus to.
    QLineEdit *other = new QLineEdit(&form);

    Window()
    {
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(other);
        form.resize(640, 480);
    }

    template <typename W>
    W *add(W *widget)
    {
        layout->addWidget(widget);
        if (form.isVisible())
            widget->show();
        return widget;
    }

    // Clicks a check box or radio button on its box, where a click counts.
    static void clickBox(QWidget *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    void show()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void leaveTo(QWidget *widget = nullptr)
    {
        (widget ? widget : other)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

struct FieldDef {
    const char *name;
    db::FieldType type;
    int size = 0;
};

// A MemTable with the given fields, open, and a data source over it.
struct Table {
    db::MemTable table;
    db::DataSource source{&table};

    explicit Table(std::initializer_list<FieldDef> fields)
    {
        for (const FieldDef &f : fields)
            table.addField(QString::fromUtf8(f.name), f.type, f.size);
        table.open();
    }

    db::Field *field(const char *name) const { return table.fieldByName(QString::fromUtf8(name)); }

    // Appends and posts one row: values for the fields in order.
    void addRow(std::initializer_list<QVariant> values)
    {
        table.append();
        int i = 0;
        for (const QVariant &v : values)
            table.field(i++)->setValue(v);
        table.post();
    }
};

} // namespace uidata

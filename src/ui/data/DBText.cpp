#include "ui/data/DBText.h"

#include "db/Field.h"

namespace ui {

DBText::DBText(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    setTextFormat(Qt::PlainText);
    m_link->onDataChange = [this] {
        const db::Field *f = field();
        setText(f ? f->displayText() : QString());
    };
}

} // namespace ui

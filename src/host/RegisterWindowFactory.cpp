#include "host/RegisterWindowFactory.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace host {

QPointer<QDialog> F_PropriedadeRural;

// The register's window: an empty list of properties.
QDialog *createRegisterWindow()
{
    auto *form = new QDialog;
    form->setObjectName(QStringLiteral("F_PropriedadeRural"));
    form->setWindowTitle(QStringLiteral("Propriedades Rurais"));
    form->resize(900, 560);
    auto *layout = new QVBoxLayout(form);
    auto *caption = new QLabel(QStringLiteral("Propriedades Rurais"), form);
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    caption->setFont(font);
    layout->addWidget(caption);
    auto *list = new QListWidget(form);
    list->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(list);
    return form;
}

} // namespace host

#include "ui/data/RecordConflict.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/RecordChangedError.h"
#include "ui/Dialogs.h"
#include "ui/data/DBGrid.h"
#include "ui/data/FieldLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QWidget>

namespace ui {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A control's own caption when no label stands for it.
QString ownCaption(const QWidget *control)
{
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return captionText(group->title());
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return captionText(button->text());
    return QString();
}

// The question, in the session's language (Spanish and English in the translations).
QString message(const db::RecordChangedError &error)
{
    QString text;
    if (error.deleted())
        text = QCoreApplication::translate(
            "RecordConflict",
            "O registro não foi encontrado: outro usuário o excluiu depois que você o abriu. Nada foi gravado.");
    else
        text = QCoreApplication::translate(
            "RecordConflict", "Outro usuário alterou este registro depois que você o abriu. Nada foi gravado.");
    QStringList captions;
    if (const db::Query *query = error.query())
        for (const QString &field : error.changedFields())
            captions << fieldCaption(*query, field);
    if (!captions.isEmpty())
        text += QStringLiteral("\n\n")
                + QCoreApplication::translate("RecordConflict", "Suas alterações: %1.")
                      .arg(captions.join(QStringLiteral(", ")));
    text += QStringLiteral("\n\n");
    const bool exclusao = error.kind() == db::UpdateKind::Delete;
    if (exclusao && error.deleted())
        text += QCoreApplication::translate("RecordConflict",
                                            "Deseja recarregar? O registro sairá da tela.\n"
                                            "Escolha Não para voltar.");
    else if (exclusao)
        text += QCoreApplication::translate("RecordConflict",
                                            "Deseja recarregar o registro como está agora?\n"
                                            "Escolha Não para voltar.");
    else if (error.deleted())
        text += QCoreApplication::translate("RecordConflict",
                                            "Deseja recarregar? O registro sairá da tela e suas alterações serão "
                                            "perdidas.\nEscolha Não para voltar ao formulário com o que você digitou.");
    else
        text += QCoreApplication::translate("RecordConflict",
                                            "Deseja recarregar o registro como está agora? Suas alterações serão "
                                            "perdidas.\nEscolha Não para voltar ao formulário com o que você digitou.");
    return text;
}

} // namespace

QString fieldCaption(const db::DataSet &dataSet, const QString &fieldName)
{
    QString gridTitle;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const FieldLink *link : window->findChildren<FieldLink *>()) {
            if (link->dataSet() != &dataSet || !sameName(link->fieldName(), fieldName))
                continue;
            const db::Field *field = link->field();
            QString caption = link->caption();
            if (field && caption == field->displayLabel()) {
                const QString own = ownCaption(qobject_cast<const QWidget *>(link->parent()));
                if (!own.isEmpty())
                    caption = own;
            }
            if (!caption.isEmpty())
                return caption;
        }
        if (!gridTitle.isEmpty())
            continue;
        for (const DBGrid *grid : window->findChildren<DBGrid *>()) {
            const int column = grid->dataSet() == &dataSet ? grid->columnOfField(fieldName) : -1;
            if (column >= 0 && !grid->column(column).title.isEmpty()) {
                gridTitle = grid->column(column).title;
                break;
            }
        }
    }
    if (!gridTitle.isEmpty())
        return gridTitle;
    const db::Field *field = dataSet.findField(fieldName);
    return field ? field->displayLabel() : fieldName;
}

ConflictChoice resolveRecordConflict(const db::RecordChangedError &error, bool *stillThere)
{
    if (stillThere)
        *stillThere = true;
    const MsgButton answer = Dialogs::current().messageDlg(message(error), MsgType::Confirmation,
                                                           MsgButton::Yes | MsgButton::No, MsgButton::No);
    if (answer != MsgButton::Yes)
        return ConflictChoice::BackToForm;
    db::Query *query = error.query();
    const bool there = query && query->active() && query->reloadRecord(error.record());
    if (stillThere)
        *stillThere = there;
    return ConflictChoice::Reload;
}

} // namespace ui

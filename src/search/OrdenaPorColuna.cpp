#include "search/OrdenaPorColuna.h"

#include "db/Errors.h"
#include "db/Query.h"
#include "search/SearchSql.h"
#include "ui/Dialogs.h"
#include "ui/OrderByClause.h"
#include "ui/WaitCursor.h"
#include "ui/data/DBGrid.h"

#include <vector>

namespace {

// `count` characters from `start`; empty when either lies outside the text.
QString copy(const QString &text, qsizetype start, qsizetype count)
{
    if (start < 0 || count <= 0 || start >= text.size())
        return QString();
    return text.mid(start, count);
}

struct KeptParam {
    QString name;
    db::FieldType type;
    QVariant value;
};

std::vector<KeptParam> keepParams(const db::Query &query)
{
    std::vector<KeptParam> kept;
    for (int i = 0; i < query.paramCount(); ++i) {
        const db::Param &param = query.params().at(i);
        kept.push_back({param.name(), param.dataType(), param.value()});
    }
    return kept;
}

void giveBack(db::Query &query, const std::vector<KeptParam> &kept)
{
    for (const KeptParam &param : kept) {
        if (db::Param *p = query.params().findParam(param.name)) {
            p->setDataType(param.type);
            p->setValue(param.value);
        }
    }
}

} // namespace

void OrdenaPorColuna(ui::DBGrid *grid, const ui::GridColumn &column)
{
    ui::WaitCursor wait;
    auto *query = grid ? qobject_cast<db::Query *>(grid->dataSet()) : nullptr;
    if (!query)
        return;

    const QStringList previous = query->sql().lines();
    const std::vector<KeptParam> params = keepParams(*query);

    // The whole statement, each line ended by a line break; the last break is not part of
    // the condition or the ordering that ends the text.
    const QString text = query->sql().text();
    const qsizetype end = text.size() - 1;
    const QString lower = text.toLower();
    const qsizetype a = lower.indexOf(QLatin1String("where"));
    const qsizetype b = lower.indexOf(QLatin1String("order by"));

    QString base = text;
    QString condition;
    QString ordering;
    if (a >= 0 && b < 0) {
        condition = copy(text, a + 6, end - (a + 6));
        base = text.left(a);
    } else if (a < 0 && b >= 0) {
        ordering = copy(text, b + 9, end - (b + 9));
        base = text.left(b);
    } else if (a >= 0 && b >= 0) {
        condition = copy(text, a + 6, b - a - 6);
        ordering = copy(text, b + 9, end - (b + 9));
        base = text.left(a);
    }

    QString statement = base;
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + search::trimBlanks(condition);

    const QString quoted = ui::quotedIdentifier(column.fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString direction = text.contains(QStringLiteral(" order by ") + quoted + ascending)
        ? QStringLiteral(" DESC /* ORDER DESC */")
        : ascending;
    if (ordering != quoted)
        statement += QStringLiteral(" order by ") + quoted + direction;

    query->close();
    query->sql() = QStringList{statement};
    giveBack(*query, params);
    try {
        query->open();
    } catch (const db::Abort &) {
        throw;
    } catch (const std::exception &) {
        ui::Dialogs::current().messageDlg(QStringLiteral("Erro no filtro!"), ui::MsgType::Error, ui::MsgButton::OK);
        query->close();
        query->sql() = previous;
        giveBack(*query, params);
        query->open();
    }
}

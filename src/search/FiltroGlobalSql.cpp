#include "search/FiltroGlobalSql.h"

#include "ui/OrderByClause.h"

namespace filtro {

QString criterioFiltro(const QString &memo, const QString &condicaoExtra)
{
    const bool temMemo = !memo.trimmed().isEmpty();
    const bool temExtra = !condicaoExtra.trimmed().isEmpty();
    if (temMemo && temExtra)
        return QLatin1Char('(') + memo + QStringLiteral(") AND (") + condicaoExtra + QLatin1Char(')');
    if (temMemo)
        return QLatin1Char('(') + memo + QLatin1Char(')');
    if (temExtra)
        return QLatin1Char('(') + condicaoExtra + QLatin1Char(')');
    return QString();
}

bool decrescente(const QString &item)
{
    return item.endsWith(SufixoDesc, Qt::CaseInsensitive);
}

QString campoDoItem(const QString &item)
{
    return decrescente(item) ? item.left(item.size() - SufixoDesc.size()) : item;
}

QString ordenacaoFiltro(const QStringList &itens)
{
    QStringList partes;
    for (const QString &item : itens)
        partes << ui::quotedIdentifier(campoDoItem(item)) + (decrescente(item) ? SufixoDesc : QString());
    return partes.join(QLatin1Char(','));
}

QString comandoFiltro(const QString &base, const QString &criterio, const QString &ordenacao, bool teste)
{
    QString comando = QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(") X");
    if (!criterio.isEmpty())
        comando += QStringLiteral(" where ") + criterio + (teste ? QStringLiteral(" and 1 = 0") : QString());
    else if (teste)
        comando += QStringLiteral(" where 1 = 0");
    if (!ordenacao.isEmpty())
        comando += QLatin1String(ui::OrderByMarker) + QStringLiteral(" order by ") + ordenacao;
    return comando;
}

namespace {

bool precisaAspas(const QString &item)
{
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('"') || c == QLatin1Char(','))
            return true;
    }
    return false;
}

bool branco(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

} // namespace

QString commaText(const QStringList &itens)
{
    QStringList partes;
    for (const QString &item : itens) {
        if (!precisaAspas(item) || (item.isEmpty() && itens.size() > 1)) {
            partes << item;
            continue;
        }
        QString aspas = item;
        aspas.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        partes << QLatin1Char('"') + aspas + QLatin1Char('"');
    }
    return partes.join(QLatin1Char(','));
}

QStringList fromCommaText(const QString &texto)
{
    QStringList itens;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && branco(texto[i]))
        ++i;
    while (i < n) {
        QString item;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
        } else {
            while (i < n && texto[i].unicode() > 0x20 && texto[i] != QLatin1Char(','))
                item += texto[i++];
        }
        itens << item;
        while (i < n && branco(texto[i]))
            ++i;
        if (i < n && texto[i] == QLatin1Char(',')) {
            ++i;
            if (i == n)
                itens << QString();
            while (i < n && branco(texto[i]))
                ++i;
        }
    }
    return itens;
}

} // namespace filtro

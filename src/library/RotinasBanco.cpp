// Routines that ask the database one small question each, on a query of their own.
#include "library/Rotinas.h"

#include "db/Conversions.h"
#include "db/Query.h"

#include <stdexcept>

namespace host {

namespace {

// The first field of the first row, or a null QVariant when there is no row.
QVariant firstValue(db::Query &query)
{
    query.open();
    if (query.isEmpty())
        return QVariant();
    return query.field(0)->value();
}

} // namespace

QString NomeEmpresa(double empresa)
{
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query;
    query.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from VORNA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.open();
    return query.fieldByName(QStringLiteral("NOME"))->asString().toUpper();
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        db::Query query;
        query.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM VORNA_FIS.EMPRESA"),
                                 QStringLiteral(" WHERE CODIGO_EMPRESA = VORNA.PKG_VORNA.GET_EMPRESA")});
        query.open();
        if (query.isEmpty())
            return nullptr;
        const db::Field *logotipo = query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logotipo->isNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(logotipo->asBytes()))
            return nullptr;
        return image;
    } catch (const std::exception &) {
        // No logo is the answer to every failure: reports print without one.
        return nullptr;
    }
}

QString UsuarioAtual()
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT USER \"USER\" FROM DUAL"));
    query.open();
    return query.fieldByName(QStringLiteral("USER"))->asString();
}

QVariant BuscaValor(const QString &tabela, const QString &campo, const QString &campoChave, const QVariant &valorChave,
                    const QString &condicaoExtra)
{
    db::Query query;
    QStringList sql{QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ")
                    + campoChave + QStringLiteral(" = :1")};
    if (!condicaoExtra.isEmpty())
        sql.append(QStringLiteral("AND (") + condicaoExtra + QLatin1Char(')'));
    query.setSql(sql);
    query.paramByName(QStringLiteral("1")).setAsString(valorChave.toString());
    return firstValue(query);
}

QVariant ValorConfiguracao(const QString &campo)
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM VORNA.CONFIG_VORNA"));
    return firstValue(query);
}

QVariant EmpresaAtual()
{
    db::Query query;
    query.setSql(QStringLiteral("select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual"));
    query.open();
    return QVariant(static_cast<int>(query.fieldByName(QStringLiteral("EMPRESA"))->asInteger()));
}

double ProximoSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // The sequence's name travels as a value, so that no name can change the statement.
        db::Query query;
        query.setSql(QStringLiteral("SELECT nextval(CAST(:sequencia AS regclass)) SEQUENCIAL FROM DUAL"));
        query.paramByName(QStringLiteral("sequencia")).setAsString(nome);
        query.open();
        return query.fieldByName(QStringLiteral("SEQUENCIAL"))->asFloat();
    } catch (const std::exception &) {
        throw std::runtime_error((QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!")).toStdString());
    }
}

QDateTime DataHoraServidor()
{
    db::Query query;
    query.setSql(QStringLiteral("select SYSDATE Data from DUAL"));
    query.open();
    return query.fieldByName(QStringLiteral("Data"))->asDateTime();
}

int EntidadeAtiva(double idEntidade)
{
    db::Query query;
    query.setSql(QStringList{QStringLiteral(" select ativa "), QStringLiteral("   from vorna_ven.entidade "),
                             QStringLiteral("  where id_entidade = :id_entidade ")});
    query.paramByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
    query.open();
    return static_cast<int>(query.fieldByName(QStringLiteral("ativa"))->asInteger());
}

} // namespace host

// Text and variant routines.
#include "library/Rotinas.h"

#include <QMetaType>
#include <stdexcept>

namespace host {

QString SubstituiTexto(const QString &texto, const QString &padrao, const QString &substituto)
{
    if (padrao.isEmpty())
        return texto;
    QString resultado;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype posicao = texto.indexOf(padrao, inicio, Qt::CaseSensitive);
        if (posicao < 0)
            break;
        resultado += QStringView(texto).mid(inicio, posicao - inicio);
        resultado += substituto;
        inicio = posicao + padrao.size();
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}

namespace {

[[noreturn]] void cannotConvert(const char *kind)
{
    throw std::runtime_error(std::string("Could not convert variant of type (") + kind + ") into type (Boolean)");
}

// A condition as the variant rules read it: booleans as they are, numbers true when nonzero,
// texts "True"/"False" (any case) or a number; Null (an invalid or null QVariant, as the
// datasets give it) and anything else cannot be a condition.
bool asCondition(const QVariant &condicao)
{
    if (!condicao.isValid() || condicao.isNull())
        cannotConvert("Null");
    switch (condicao.metaType().id()) {
    case QMetaType::Bool:
        return condicao.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return condicao.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString texto = condicao.toString().trimmed();
        if (texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (texto.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool numero = false;
        const double valor = texto.toDouble(&numero);
        if (!numero)
            cannotConvert("String");
        return valor != 0.0;
    }
    default:
        cannotConvert(condicao.typeName());
    }
}

} // namespace

QVariant Iif(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso)
{
    return asCondition(condicao) ? seVerdadeiro : seFalso;
}

} // namespace host

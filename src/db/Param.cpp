#include "db/Param.h"

#include "db/Errors.h"
#include "db/PgValues.h"

namespace db {

void Param::setValue(const QVariant &value)
{
    if (m_type == FieldType::Unknown)
        m_type = pg::typeOfVariant(value);
    m_value = value;
}

Param *Params::findParam(const QString &name) const
{
    for (const auto &param : m_params) {
        if (param->name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    }
    return nullptr;
}

Param &Params::paramByName(const QString &name) const
{
    if (Param *param = findParam(name))
        return *param;
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

QStringList Params::names() const
{
    QStringList list;
    for (const auto &param : m_params)
        list << param->name();
    return list;
}

void Params::setNames(const QStringList &names)
{
    std::vector<std::unique_ptr<Param>> next;
    next.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        std::unique_ptr<Param> kept;
        for (auto &param : m_params) {
            if (param && param->name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(param);
                break;
            }
        }
        next.push_back(kept ? std::move(kept) : std::make_unique<Param>(name));
    }
    m_params = std::move(next);
}

void Params::assignValues(const Params &other)
{
    for (const auto &param : m_params) {
        if (const Param *source = other.findParam(param->name())) {
            param->setDataType(source->dataType());
            param->setValue(source->value());
        }
    }
}

} // namespace db

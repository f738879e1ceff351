#include "files/WriteError.h"

#include <cerrno>
#include <cstring>

namespace files {

namespace {

QString textOf(const QString &path, const QString &cause)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(path, cause);
}

} // namespace

WriteError::WriteError(const QString &path, const QString &cause)
    : std::runtime_error(textOf(path, cause).toStdString())
    , m_path(path)
    , m_cause(cause)
{
}

QString WriteError::message() const
{
    return textOf(m_path, m_cause);
}

QString causeOfError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("disco cheio");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário se esgotou");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de gravação na pasta");
    case EROFS:
        return QStringLiteral("a pasta está em um disco somente para leitura");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EFBIG:
        return QStringLiteral("o arquivo ficou grande demais para o disco");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais no sistema");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("o arquivo está em uso");
    default:
        break;
    }
    // Anything rarer: the system's own words, with the number for the support.
    return QStringLiteral("erro do sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace files

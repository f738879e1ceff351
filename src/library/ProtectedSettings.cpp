#include "library/ProtectedSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

struct KeyInfo {
    ProtectedSettings::Key key;
    const char *environment;
    const char *section;
    const char *entry;
    const char *fileEntry;
};

constexpr KeyInfo kKeys[] = {
    {ProtectedSettings::Key::RolePassword, "VORNA_ROLE_PASSWORD", "role", "password", "[role] password"},
    {ProtectedSettings::Key::DatabaseServer, "VORNA_DB_SERVER", "database", "server", "[database] server"},
    {ProtectedSettings::Key::DatabaseUser, "VORNA_DB_USER", "database", "user", "[database] user"},
    {ProtectedSettings::Key::DatabasePassword, "VORNA_DB_PASSWORD", "database", "password", "[database] password"},
    {ProtectedSettings::Key::LockTimeout, "VORNA_LOCK_TIMEOUT", "database", "lock_timeout", "[database] lock_timeout"},
    {ProtectedSettings::Key::StatementTimeout, "VORNA_STATEMENT_TIMEOUT", "database", "statement_timeout",
     "[database] statement_timeout"},
    {ProtectedSettings::Key::DocumentMaxMegabytes, "VORNA_DOCUMENT_MAX_MB", "documents", "max_size_mb",
     "[documents] max_size_mb"},
    {ProtectedSettings::Key::CepHost, "VORNA_CEP_HOST", "cep", "host", "[cep] host"},
    {ProtectedSettings::Key::CepHashPrefix, "VORNA_CEP_HASH_PREFIX", "cep", "hash_prefix", "[cep] hash_prefix"},
    {ProtectedSettings::Key::CepHashCode, "VORNA_CEP_HASH_CODE", "cep", "hash_code", "[cep] hash_code"},
    {ProtectedSettings::Key::CepHashSuffix, "VORNA_CEP_HASH_SUFFIX", "cep", "hash_suffix", "[cep] hash_suffix"},
    {ProtectedSettings::Key::CepTimeout, "VORNA_CEP_TIMEOUT", "cep", "timeout", "[cep] timeout"},
    {ProtectedSettings::Key::MonitoringTimeout, "VORNA_MONITORING_TIMEOUT", "monitoring", "timeout",
     "[monitoring] timeout"},
};
static_assert(std::size(kKeys) == std::size_t(ProtectedSettings::kKeyCount));

const KeyInfo &info(ProtectedSettings::Key key)
{
    return kKeys[static_cast<int>(key)];
}

[[noreturn]] void fail(const QString &message)
{
    throw ProtectedSettingsError(message.toStdString());
}

QString octalMode(mode_t mode)
{
    return QStringLiteral("%1").arg(static_cast<uint>(mode & 07777), 4, 8, QLatin1Char('0'));
}

// Reads the whole file after checking, on the opened descriptor itself, that it is a regular
// file of the current user that nobody else may read or write.
QByteArray readProtectedFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        fail(QStringLiteral("Não foi possível abrir o arquivo de configuração protegida %1: %2.")
                 .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        fail(QStringLiteral("O arquivo de configuração protegida %1 não é um arquivo comum.").arg(path));
    if (status.st_uid != ::geteuid())
        fail(QStringLiteral("O arquivo de configuração protegida %1 não pertence ao usuário atual; "
                            "ele é recusado.")
                 .arg(path));
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        fail(QStringLiteral("O arquivo de configuração protegida %1 pode ser lido ou alterado pelo grupo ou "
                            "por outros usuários (permissões %2); ele é recusado. Restrinja-o ao dono com "
                            "chmod 600.")
                 .arg(path, octalMode(status.st_mode)));

    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            fail(QStringLiteral("Não foi possível ler o arquivo de configuração protegida %1: %2.")
                     .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        content.append(buffer, count);
    }
    return content;
}

QString unquote(const QString &value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

// INI text: "[section]" lines, "key = value" lines (the value may be in double quotes),
// blank lines and comments starting with ';' or '#'. Sections and keys ignore case.
void parseInto(const QByteArray &content, std::optional<QString> (&values)[ProtectedSettings::kKeyCount])
{
    QString section;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed();
        for (const KeyInfo &key : kKeys) {
            if (section.compare(QLatin1String(key.section), Qt::CaseInsensitive) == 0
                && name.compare(QLatin1String(key.entry), Qt::CaseInsensitive) == 0)
                values[static_cast<int>(key.key)] = unquote(line.mid(equals + 1).trimmed());
        }
    }
}

} // namespace

QString ProtectedSettings::filePath()
{
    const QString explicitPath = qEnvironmentVariable("VORNA_CONFIG");
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vorna/propriedaderural.conf");
}

ProtectedSettings ProtectedSettings::load()
{
    ProtectedSettings settings;
    const QString path = filePath();
    const bool explicitFile = !qEnvironmentVariableIsEmpty("VORNA_CONFIG");
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        parseInto(readProtectedFile(path), settings.m_values);
    else if (explicitFile)
        fail(QStringLiteral("O arquivo de configuração protegida %1 (VORNA_CONFIG) não existe.").arg(path));

    for (const KeyInfo &key : kKeys) {
        if (qEnvironmentVariableIsSet(key.environment))
            settings.m_values[static_cast<int>(key.key)] = qEnvironmentVariable(key.environment);
    }
    return settings;
}

std::optional<QString> ProtectedSettings::value(Key key) const
{
    return m_values[static_cast<int>(key)];
}

QString ProtectedSettings::required(Key key) const
{
    if (const auto found = value(key))
        return *found;
    fail(QStringLiteral("Configuração ausente: defina %1 no ambiente ou %2 no arquivo de configuração "
                        "protegida %3.")
             .arg(QLatin1String(environmentName(key)), QLatin1String(fileEntryName(key)), filePath()));
}

int ProtectedSettings::milliseconds(Key key, double defaultSeconds) const
{
    double seconds = defaultSeconds;
    if (const auto text = value(key)) {
        bool ok = false;
        seconds = text->trimmed().toDouble(&ok);
        // Up to a day; beyond that a limit is no limit worth the name.
        if (!ok || !(seconds >= 0 && seconds <= 86400))
            fail(QStringLiteral("Configuração inválida: %1 (no ambiente) ou %2 (no arquivo de configuração protegida "
                                "%3) deve ser um número de segundos entre 0 e 86400.")
                     .arg(QLatin1String(environmentName(key)), QLatin1String(fileEntryName(key)), filePath()));
    }
    return int(seconds * 1000 + 0.5);
}

const char *ProtectedSettings::environmentName(Key key)
{
    return info(key).environment;
}

const char *ProtectedSettings::fileEntryName(Key key)
{
    return info(key).fileEntry;
}

} // namespace host

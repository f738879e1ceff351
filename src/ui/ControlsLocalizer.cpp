#include "ui/ControlsLocalizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace ui {

namespace {

const ControlsLocalizer *installedLocalizer = nullptr;

[[noreturn]] void cannotRead(const QString &path, const QString &reason)
{
    throw std::runtime_error(
        QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2").arg(path, reason).toStdString());
}

// The file's text as UTF-8, which is what QSettings reads. Files saved on Windows may
// be UTF-16 (with a byte order mark) or in the ANSI code page, read here as Latin-1.
QByteArray asUtf8(const QByteArray &raw)
{
    if (raw.startsWith("\xEF\xBB\xBF"))
        return raw.mid(3);
    const bool littleEndian = raw.startsWith("\xFF\xFE");
    if (littleEndian || raw.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = utf16.decode(raw.mid(2));
        return text.toUtf8();
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(raw);
    return utf8.hasError() ? QString::fromLatin1(raw).toUtf8() : raw;
}

// The section names in the order the file lists them.
QStringList sectionOrder(const QByteArray &utf8)
{
    QStringList order;
    for (const QByteArray &rawLine : utf8.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (!order.contains(name))
                order.append(name);
        }
    }
    return order;
}

} // namespace

QString ControlsLocalizer::fileName()
{
    return QStringLiteral("traducaodevexpress.ini");
}

QString ControlsLocalizer::hostFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName());
}

void ControlsLocalizer::clear()
{
    m_sections.clear();
    m_index = -1;
    m_texts.clear();
}

bool ControlsLocalizer::load(const QString &path, int languageIndex)
{
    clear();
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.isDir())
        cannotRead(path, QStringLiteral("é uma pasta"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(path, file.errorString());
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        cannotRead(path, file.errorString());
    file.close();

    const QByteArray utf8 = asUtf8(raw);
    std::unique_ptr<QTemporaryFile> copy;
    QString iniPath = path;
    if (utf8 != raw) {
        copy = std::make_unique<QTemporaryFile>();
        if (!copy->open() || copy->write(utf8) != utf8.size() || !copy->flush())
            cannotRead(path, copy->errorString());
        iniPath = copy->fileName();
    }

    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() == QSettings::AccessError)
        cannotRead(path, QStringLiteral("acesso negado"));
    if (ini.status() == QSettings::FormatError)
        cannotRead(path, QStringLiteral("formato inválido"));

    // QSettings lists groups sorted by name; the file's own order decides the index.
    QStringList sections = ini.childGroups();
    const QStringList order = sectionOrder(utf8);
    std::stable_sort(sections.begin(), sections.end(), [&order](const QString &a, const QString &b) {
        const auto rank = [&order](const QString &s) {
            const qsizetype i = order.indexOf(s);
            return i < 0 ? order.size() : i;
        };
        return rank(a) < rank(b);
    });
    if (sections.isEmpty())
        return true;

    const int index = std::clamp(languageIndex, 0, int(sections.size()) - 1);
    ini.beginGroup(sections.at(index));
    QHash<QString, QString> texts;
    for (const QString &key : ini.childKeys()) {
        const QVariant value = ini.value(key);
        // An unquoted text with commas comes back from QSettings as a list.
        const QString text = value.userType() == QMetaType::QStringList
                                 ? value.toStringList().join(QStringLiteral(", "))
                                 : value.toString();
        texts.insert(key.toLower(), text);
    }
    ini.endGroup();

    m_sections = sections;
    m_index = index;
    m_texts = std::move(texts);
    return true;
}

QString ControlsLocalizer::text(const QString &key, const QString &builtIn) const
{
    if (!isActive())
        return builtIn;
    return m_texts.value(key.toLower(), builtIn);
}

QString ControlsLocalizer::text(const ControlTextId &id) const
{
    return text(QString::fromLatin1(id.key), QString::fromUtf8(id.builtIn));
}

const ControlsLocalizer *ControlsLocalizer::install(const ControlsLocalizer *localizer)
{
    return std::exchange(installedLocalizer, localizer);
}

const ControlsLocalizer *ControlsLocalizer::installed()
{
    return installedLocalizer;
}

QString controlText(const ControlTextId &id)
{
    if (const ControlsLocalizer *localizer = ControlsLocalizer::installed())
        return localizer->text(id);
    return QString::fromUtf8(id.builtIn);
}

} // namespace ui

#include "library/ConsisteIE.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace host {

namespace {

constexpr char kNotLoaded[] = "DllInscE32.Dll Checagem Inscrição Estadual não carregada";
constexpr char kNoEntryPoint[] = "Entrypoint Download não encontrado em DllInscE32.Dll Checagem Inscrição Estadual";

using CheckFunction = int (*)(const char *, const char *);

QString &configuredFileName()
{
    static QString name;
    return name;
}

// The folder of the host's executable, absolute; empty when it cannot be told.
QString executableFolder()
{
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        if (QDir::isAbsolutePath(folder))
            return folder;
    }
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return QDir::isAbsolutePath(target) ? QFileInfo(target).absolutePath() : QString();
}

// The checker by its bare file name, so that the dynamic loader's own search order applies
// (LD_LIBRARY_PATH, the run paths, the loader cache, the system folders), then by its full
// path in the host executable's folder, where a deployment puts it. A relative path is never
// built, so the working directory is not searched.
void *openChecker(const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')))
        return nullptr;
    const QByteArray bare = QFile::encodeName(fileName);
    if (void *handle = ::dlopen(bare.constData(), RTLD_NOW | RTLD_LOCAL))
        return handle;
    const QString folder = executableFolder();
    if (folder.isEmpty())
        return nullptr;
    const QByteArray full = QFile::encodeName(QDir(folder).filePath(fileName));
    return ::dlopen(full.constData(), RTLD_NOW | RTLD_LOCAL);
}

class LoadedChecker {
public:
    explicit LoadedChecker(void *handle)
        : m_handle(handle)
    {
    }
    ~LoadedChecker() { ::dlclose(m_handle); }
    LoadedChecker(const LoadedChecker &) = delete;
    LoadedChecker &operator=(const LoadedChecker &) = delete;

    CheckFunction entryPoint() const
    {
        return reinterpret_cast<CheckFunction>(::dlsym(m_handle, "ConsisteInscricaoEstadual"));
    }

private:
    void *m_handle;
};

} // namespace

namespace checker {

QString libraryFileName()
{
    const QString &name = configuredFileName();
    return name.isEmpty() ? QStringLiteral("libinsce32.so") : name;
}

void setLibraryFileName(const QString &fileName)
{
    configuredFileName() = fileName;
}

} // namespace checker

int ConsisteIE(const QString &inscricao, const QString &uf)
{
    if (inscricao == QLatin1String("ISENTO"))
        return 0;
    QString numero = inscricao;
    numero.remove(QLatin1Char('.'));

    void *handle = openChecker(checker::libraryFileName());
    if (!handle)
        throw std::runtime_error(kNotLoaded);
    const LoadedChecker library(handle);
    const CheckFunction check = library.entryPoint();
    if (!check)
        throw std::runtime_error(kNoEntryPoint);
    // The checker takes 8-bit text, one byte per character (Latin-1).
    const QByteArray numeroBytes = numero.toLatin1();
    const QByteArray ufBytes = uf.toLatin1();
    return check(numeroBytes.constData(), ufBytes.constData());
}

} // namespace host

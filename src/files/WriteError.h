#pragma once
// A file that could not be written, with the cause in a few Portuguese words for the clerk
// ("disco cheio", "sem permissão de gravação na pasta"), so that a screen can say why its
// export failed and not only that it did.
#include <QString>

#include <stdexcept>

namespace files {

class WriteError : public std::runtime_error {
public:
    WriteError(const QString &path, const QString &cause);

    // The file that was to be written.
    const QString &path() const { return m_path; }
    // Why it could not be, without a closing full stop.
    const QString &cause() const { return m_cause; }
    // "Não foi possível gravar o arquivo PATH: CAUSE." (what() holds the same, in UTF-8).
    QString message() const;

private:
    QString m_path;
    QString m_cause;
};

// The words for a system error number (errno) met while creating or writing a file.
QString causeOfError(int error);

} // namespace files

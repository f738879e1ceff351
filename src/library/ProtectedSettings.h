#pragma once
// Deployment settings that must never live in the program, a log or an error text: the
// password of the application role and the server, user and password of a connection that
// the library opens by itself; beside them, the limits an administrator sets for every
// workstation, kept where the clerk cannot change them: how long the library's statements may
// wait for a lock or run before the server cancels them, and the largest document file stored.
//
// They come from the environment or from a protected INI file. The file is the one named by
// VORNA_CONFIG, else $XDG_CONFIG_HOME/vorna/propriedaderural.conf (~/.config when
// XDG_CONFIG_HOME is unset). It must belong to the user running the host and be readable by
// that user only (mode 0600 or stricter); any other file is refused. A variable of the
// environment overrides the same setting of the file.
//
//   environment           file ([section] key)
//   VORNA_ROLE_PASSWORD   [role]     password
//   VORNA_DB_SERVER       [database] server
//   VORNA_DB_USER         [database] user
//   VORNA_DB_PASSWORD     [database] password
//   VORNA_LOCK_TIMEOUT    [database] lock_timeout       seconds (default 5; 0: no limit)
//   VORNA_STATEMENT_TIMEOUT [database] statement_timeout seconds (default 30; 0: no limit)
//   VORNA_DOCUMENT_MAX_MB [documents] max_size_mb
//   VORNA_CEP_HOST        [cep]      host        the postal-code service's host (with its
//                                                 port; "https://" in front for TLS)
//   VORNA_CEP_HASH_PREFIX [cep]      hash_prefix the three parts of the postal-code service's
//   VORNA_CEP_HASH_CODE   [cep]      hash_code   authentication digest agreed with its
//   VORNA_CEP_HASH_SUFFIX [cep]      hash_suffix operator
//   VORNA_CEP_TIMEOUT     [cep]      timeout     seconds a postal-code lookup may take
//   VORNA_MONITORING_TIMEOUT [monitoring] timeout seconds an operation with the monitoring
//                                                 service may take, all its calls together
//                                                 (default 30)
#include <QString>
#include <optional>
#include <stdexcept>

namespace host {

// A configuration store that cannot be trusted or read. The message names the file and what
// is wrong with it, never a value.
class ProtectedSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ProtectedSettings {
public:
    enum class Key {
        RolePassword,
        DatabaseServer,
        DatabaseUser,
        DatabasePassword,
        LockTimeout,
        StatementTimeout,
        DocumentMaxMegabytes,
        CepHost,
        CepHashPrefix,
        CepHashCode,
        CepHashSuffix,
        CepTimeout,
        MonitoringTimeout,
        Count
    };
    static constexpr int kKeyCount = static_cast<int>(Key::Count);

    // Reads the environment and, when there is one, the protected file. Throws
    // ProtectedSettingsError when the file exists but is not protected or cannot be read, or
    // when VORNA_CONFIG names a file that does not exist.
    static ProtectedSettings load();

    // The setting, or nothing when neither the environment nor the file has it.
    std::optional<QString> value(Key key) const;
    // The setting; throws ProtectedSettingsError naming where it can be supplied when absent.
    QString required(Key key) const;
    // A time limit in milliseconds: the setting in seconds (a fraction allowed; 0 is no limit),
    // `defaultSeconds` when absent. Throws ProtectedSettingsError naming the setting when it is
    // not a number of seconds.
    int milliseconds(Key key, double defaultSeconds) const;

    // Where the file is looked for (whether or not it exists).
    static QString filePath();
    // Names of the variable and of the file entry of a key, for messages.
    static const char *environmentName(Key key);
    static const char *fileEntryName(Key key);

private:
    std::optional<QString> m_values[kKeyCount];
};

} // namespace host

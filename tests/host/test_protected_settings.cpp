// The protected configuration store: which files are trusted, what the messages say (and never
// say), and how the environment and the file combine.
#include "EnvironmentGuard.h"
#include "library/ProtectedSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using host::ProtectedSettings;
using Key = host::ProtectedSettings::Key;

constexpr char kFileContents[] = "; settings of the register\n"
                                 "[database]\n"
                                 "server = /tmp/sock:5432/vorna\n"
                                 "USER=plant\n"
                                 "password = \"se=cr et\"\n"
                                 "\n"
                                 "[Role]\n"
                                 "# the application role\n"
                                 "Password=ROLEPASSWORDFROMFILE\n";

class ProtectedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        for (const char *name : {"VORNA_ROLE_PASSWORD", "VORNA_DB_SERVER", "VORNA_DB_USER", "VORNA_DB_PASSWORD",
                                 "VORNA_CONFIG"})
            m_environment.unset(name);
        m_environment.set("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
    }

    QString writeFile(const QString &path, mode_t mode)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kFileContents);
        file.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    QString defaultPath() const { return m_folder.filePath(QStringLiteral("vorna/propriedaderural.conf")); }

    QTemporaryDir m_folder;
    hosttest::EnvironmentGuard m_environment;
};

TEST_F(ProtectedSettingsTest, ReadsAnOwnerOnlyFileAtTheDefaultPlace)
{
    writeFile(defaultPath(), 0600);
    EXPECT_EQ(ProtectedSettings::filePath(), defaultPath());
    const ProtectedSettings settings = ProtectedSettings::load();
    EXPECT_EQ(settings.value(Key::DatabaseServer), QStringLiteral("/tmp/sock:5432/vorna"));
    EXPECT_EQ(settings.value(Key::DatabaseUser), QStringLiteral("plant"));
    EXPECT_EQ(settings.value(Key::DatabasePassword), QStringLiteral("se=cr et"));
    EXPECT_EQ(settings.value(Key::RolePassword), QStringLiteral("ROLEPASSWORDFROMFILE"));
}

TEST_F(ProtectedSettingsTest, EnvironmentOverridesTheFile)
{
    writeFile(defaultPath(), 0400);
    m_environment.set("VORNA_ROLE_PASSWORD", "FROMENVIRONMENT");
    m_environment.set("VORNA_DB_USER", "");
    const ProtectedSettings settings = ProtectedSettings::load();
    EXPECT_EQ(settings.value(Key::RolePassword), QStringLiteral("FROMENVIRONMENT"));
    EXPECT_EQ(settings.value(Key::DatabaseUser), QString());
    EXPECT_EQ(settings.value(Key::DatabaseServer), QStringLiteral("/tmp/sock:5432/vorna"));
}

TEST_F(ProtectedSettingsTest, RefusesFilesOthersMayReadOrWrite)
{
    for (const mode_t mode : {0640, 0604, 0620, 0602, 0644, 0660}) {
        SCOPED_TRACE(mode);
        const QString path = writeFile(defaultPath(), mode);
        try {
            ProtectedSettings::load();
            ADD_FAILURE() << "an exposed file was trusted";
        } catch (const host::ProtectedSettingsError &e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(path)) << e.what();
            EXPECT_TRUE(message.contains(QStringLiteral("chmod 600"))) << e.what();
            EXPECT_FALSE(message.contains(QStringLiteral("ROLEPASSWORDFROMFILE"))) << e.what();
            EXPECT_FALSE(message.contains(QStringLiteral("se=cr et"))) << e.what();
        }
    }
}

TEST_F(ProtectedSettingsTest, RefusesAFileOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const QString path = writeFile(defaultPath(), 0600);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_THROW(ProtectedSettings::load(), host::ProtectedSettingsError);
}

TEST_F(ProtectedSettingsTest, ExplicitFile)
{
    const QString path = m_folder.filePath(QStringLiteral("elsewhere.conf"));
    m_environment.set("VORNA_CONFIG", QFile::encodeName(path));
    EXPECT_EQ(ProtectedSettings::filePath(), path);
    // Named but missing is a mistake worth reporting; a missing default file is not.
    EXPECT_THROW(ProtectedSettings::load(), host::ProtectedSettingsError);
    writeFile(path, 0600);
    EXPECT_EQ(ProtectedSettings::load().value(Key::DatabaseUser), QStringLiteral("plant"));
}

TEST_F(ProtectedSettingsTest, MissingSettingNamesWhereToPutIt)
{
    const ProtectedSettings settings = ProtectedSettings::load();
    EXPECT_EQ(settings.value(Key::RolePassword), std::nullopt);
    try {
        settings.required(Key::RolePassword);
        ADD_FAILURE() << "a missing role password went unnoticed";
    } catch (const host::ProtectedSettingsError &e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("VORNA_ROLE_PASSWORD"))) << e.what();
        EXPECT_TRUE(message.contains(defaultPath())) << e.what();
    }
}

} // namespace

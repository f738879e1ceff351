// Entry point of every test program: a headless QApplication around GoogleTest.
#include <QApplication>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Windows keep their layout in the user's settings between sessions. The tests keep theirs
// in a folder of the test program's own, emptied before every test, so that no test sees
// what another left and the user's own settings are never touched.
class FreshUserSettings : public ::testing::EmptyTestEventListener {
public:
    explicit FreshUserSettings(QString folder) : m_folder(std::move(folder)) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        QDirIterator files(m_folder, {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QSettings settings(files.next(), QSettings::IniFormat);
            settings.clear();
        }
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char **argv)
{
    // ctest's test discovery runs the binaries without the test ENVIRONMENT property,
    // so the headless platform is the default here rather than in CMake.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserSettings(settingsFolder.path()));
    return RUN_ALL_TESTS();
}

// The controls' translation file: the second section of the file (in the file's own
// order) is used, clamped to the sections present; a missing file is no error, an
// unreadable one is.
#include "ui/ControlsLocalizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(ui::ControlsLocalizer::fileName());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

const QByteArray threeLanguages = "[3082]\n"
                                  "scxGridNoDataInfoText=<No hay datos>\n"
                                  "[1046]\n"
                                  "scxGridNoDataInfoText=\"<Sem dados para exibir>\"\n"
                                  "cxSDatePopupToday=Hoje\n"
                                  "[1033]\n"
                                  "scxGridNoDataInfoText=<No data>\n";

} // namespace

TEST(ControlsLocalizer, PicksTheSectionByItsPlaceInTheFileClampedToTheSectionsPresent)
{
    struct Case {
        const char *name;
        QByteArray content;
        int index;
        const char *section;
        const char *noData;
    };
    const Case cases[] = {
        // Sorted by name 1046 would come first; the file's order decides.
        {"three sections, default index", threeLanguages, 1, "1046", "<Sem dados para exibir>"},
        {"first section", threeLanguages, 0, "3082", "<No hay datos>"},
        {"index past the end", threeLanguages, 5, "1033", "<No data>"},
        {"single section", "[1046]\nscxGridNoDataInfoText=Nada\n", 1, "1046", "Nada"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = writeFile(dir, c.content);
        ui::ControlsLocalizer localizer;
        ASSERT_TRUE(localizer.load(path, c.index));
        EXPECT_TRUE(localizer.isActive());
        EXPECT_EQ(localizer.language(), QString::fromLatin1(c.section));
        EXPECT_EQ(localizer.text(ui::ControlTexts::GridNoDataInfoText), QString::fromUtf8(c.noData));
    }
}

TEST(ControlsLocalizer, LooksTextsUpWithoutRegardToCaseAndFallsBackToTheBuiltInText)
{
    QTemporaryDir dir;
    ui::ControlsLocalizer localizer;
    ASSERT_TRUE(localizer.load(writeFile(dir, threeLanguages)));
    EXPECT_EQ(localizer.text(QStringLiteral("CXSDATEPOPUPTODAY"), QStringLiteral("Today")), QStringLiteral("Hoje"));
    EXPECT_EQ(localizer.text(ui::ControlTexts::DatePopupClear), QStringLiteral("Clear"));

    // Through the installed localizer, as the widgets ask.
    EXPECT_EQ(ui::controlText(ui::ControlTexts::DatePopupToday), QStringLiteral("Today"));
    const ui::ControlsLocalizer *previous = ui::ControlsLocalizer::install(&localizer);
    EXPECT_EQ(ui::controlText(ui::ControlTexts::DatePopupToday), QStringLiteral("Hoje"));
    ui::ControlsLocalizer::install(previous);
}

TEST(ControlsLocalizer, ReadsFilesSavedOnWindows)
{
    struct Case {
        const char *name;
        QByteArray content;
    };
    const QString text = QStringLiteral("[1033]\nx=y\n[1046]\nscxGridGroupByBoxCaption=Arraste o cabeçalho, então solte\n");
    QByteArray utf16 = "\xFF\xFE";
    for (QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    const Case cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"ANSI code page", text.toLatin1()},
        {"UTF-16", utf16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ui::ControlsLocalizer localizer;
        ASSERT_TRUE(localizer.load(writeFile(dir, c.content)));
        EXPECT_EQ(localizer.language(), QStringLiteral("1046"));
        EXPECT_EQ(localizer.text(ui::ControlTexts::GridGroupByBoxCaption),
                  QStringLiteral("Arraste o cabeçalho, então solte"));
    }
}

TEST(ControlsLocalizer, MissingFileIsNoErrorAndAnUnreadableOneIs)
{
    QTemporaryDir dir;
    ui::ControlsLocalizer localizer;
    EXPECT_FALSE(localizer.load(dir.filePath(ui::ControlsLocalizer::fileName())));
    EXPECT_FALSE(localizer.isActive());
    EXPECT_EQ(localizer.text(ui::ControlTexts::GridNoDataInfoText), QStringLiteral("<No data to display>"));

    // A folder where the file should be cannot be read (permissions do not stop root).
    ASSERT_TRUE(QDir(dir.path()).mkdir(ui::ControlsLocalizer::fileName()));
    QTemporaryDir other;
    ASSERT_TRUE(localizer.load(writeFile(other, threeLanguages)));  // active before the failure
    try {
        localizer.load(dir.filePath(ui::ControlsLocalizer::fileName()));
        ADD_FAILURE() << "an unreadable file must be reported";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("traducaodevexpress.ini"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(localizer.isActive());
}

TEST(ControlsLocalizer, TheHostFileLivesBesideTheExecutable)
{
    EXPECT_EQ(QFileInfo(ui::ControlsLocalizer::hostFilePath()).absolutePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    EXPECT_EQ(QFileInfo(ui::ControlsLocalizer::hostFilePath()).fileName(), QStringLiteral("traducaodevexpress.ini"));
}

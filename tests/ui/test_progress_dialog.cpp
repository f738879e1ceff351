// The progress dialog of long work: what it says, how the user stops the work, and that
// short work neither shows it nor lets the interface run.
#include "ProgressDriver.h"

#include "ui/ActionGuard.h"
#include "ui/Progress.h"
#include "ui/ProgressDialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Long work as the exports run it: one step per row, up to `rows`. Returns the rows done.
int work(int rows)
{
    int done = 0;
    for (int row = 1; row <= rows; ++row) {
        ui::progress(ui::ProgressUnit::Rows, row, rows);
        done = row;
    }
    return done;
}

QDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("F_Progresso") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}

TEST(ProgressDialog, TellsWhatIsDoneAndOfHowMany)
{
    struct Case {
        ui::ProgressUnit unit;
        qint64 done, total;
        const char *text;
    };
    const Case cases[] = {
        {ui::ProgressUnit::Rows, 1, 0, "1 registro"},
        {ui::ProgressUnit::Rows, 1234, 0, "1.234 registros"},
        {ui::ProgressUnit::Rows, 5, 100000, "5 de 100.000 registros"},
        {ui::ProgressUnit::Pages, 12, 0, "Página 12"},
        {ui::ProgressUnit::Pages, 2, 3325, "Página 2 de 3.325"},
        {ui::ProgressUnit::CountedPages, 1500, 0, "Contando as páginas: 1.500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::ProgressDialog::textOf(c.unit, c.done, c.total), QString::fromUtf8(c.text));
}

TEST(ProgressDialog, TheUserStopsTheWorkWithASilentAbort)
{
    // "Cancelar", Esc, or closing the dialog: the work stops at the next step.
    const std::function<void(QDialog &)> ways[] = {
        [](QDialog &d) { QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("B_Cancelar")), Qt::LeftButton); },
        [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](QDialog &d) { d.close(); },
    };
    for (const auto &stop : ways) {
        SCOPED_TRACE(&stop - ways);
        vorna::test::ProgressDriver fast; // shows at once, the interface runs at every step
        int stepsSeen = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (QDialog *d = shownDialog(); d && ++stepsSeen == 3)
                stop(*d);
        });
        user.start(0);
        int done = -1;
        const bool ended = ui::guarded([&] {
            ui::ProgressDialog progresso(QStringLiteral("Trabalhando..."));
            done = work(100000);
        });
        EXPECT_FALSE(ended);
        EXPECT_EQ(done, -1) << "the work stopped before its end";
        EXPECT_FALSE(shownDialog()) << "the dialog goes with the work";
        EXPECT_EQ(ui::progressObserver(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(ProgressDialog, ShortWorkNeitherShowsItNorLetsTheInterfaceRun)
{
    // At the program's own threshold: nothing else runs while short work goes on.
    bool ranMeanwhile = false;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ranMeanwhile = true; });
    other.start(0);
    int done = 0;
    {
        ui::ProgressDialog progresso(QStringLiteral("Trabalhando..."));
        done = work(1000);
        EXPECT_EQ(progresso.dialog(), nullptr);
    }
    EXPECT_EQ(done, 1000);
    EXPECT_FALSE(ranMeanwhile);
}

TEST(ProgressDialog, AnInnerScopeLeavesTheWorkToTheOuterOne)
{
    vorna::test::ProgressDriver user(2);
    ui::ProgressDialog outer(QStringLiteral("Exportando..."));
    {
        ui::ProgressDialog inner(QStringLiteral("Preparando..."));
        EXPECT_EQ(ui::progressObserver(), &outer);
        EXPECT_THROW(work(100000), ui::Cancelled);
    }
    EXPECT_EQ(ui::progressObserver(), &outer);
    EXPECT_EQ(user.dialogsShown(), 1);
    EXPECT_EQ(user.operation(), QStringLiteral("Exportando..."));
    // Cancelled work stays cancelled: the outer action ends too.
    EXPECT_THROW(ui::progress(ui::ProgressUnit::Rows, 1), ui::Cancelled);
}

} // namespace

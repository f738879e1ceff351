// The preview window and the page viewer, headless: paging buttons and keys, the page box,
// the zoom list, the status line, printing and closing.
#include "ReportTestSupport.h"

#include "ScriptedDialogs.h"
#include "report/PageViewer.h"
#include "report/PreviewWindow.h"
#include "report/ReportDocument.h"
#include "report/TF_Preview.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// A listing of `rows` rows, 5 mm each: about 50 rows a page.
struct Listing {
    // Declared before r, so the data table exists before setDataSet takes its address and is
    // destroyed after the report.
    Rows rows;
    report::Report r;
    explicit Listing(int count)
    {
        // Every row has group "G". The names run "Linha 1", "Linha 2" and so on, without padding.
        for (int i = 1; i <= count; ++i)
            rows.add("G", QStringLiteral("Linha %1").arg(i), i);
        r.setDataSet(&rows.table);
        r.pageHeader()->height = 10;
        r.pageHeader()->addLabel({0, 2, 100, 5}, "Listagem");
        r.detail()->height = 5;
        r.detail()->addField({0, 0.5, 80, 4}, "NOME");
        r.pageFooter()->height = 6;
        // PageNumber shows only the page number, so the footer reads "Página N" with no total.
        r.pageFooter()->addSystemField({150, 1, 40, 4}, report::SystemData::PageNumber, "Página ");
    }
};

struct PreviewFixture : ::testing::Test {
    // Declared before preview, so the preview is destroyed first, while the report it is attached
    // to still exists.
    std::unique_ptr<Listing> listing;
    std::unique_ptr<TF_Preview> preview;

    void open(int rows)
    {
        listing = std::make_unique<Listing>(rows);
        preview = std::make_unique<TF_Preview>();
        // A normal state and a fixed size give the viewer a known viewport. Page-width zoom and
        // the scroll bar ranges the tests compare depend on it.
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(979, 692);
        preview->attach(listing->r);
        preview->show();
        // Key clicks and focus checks need the preview to be the active window. The assert stops
        // the test if the window manager never activates it.
        QApplication::setActiveWindow(preview.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    }
    report::PageViewer &viewer() { return *preview->ppViewer1; }
    QScrollBar &vbar() { return *viewer().verticalScrollBar(); }
    // Focusing the page box is what makes the preview lay out the whole report, as Executed and
    // isComplete show. processEvents lets the focus-in be delivered before checking. On failure,
    // the message names the widget that holds focus instead.
    void focusBox()
    {
        preview->NumEdit1->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(preview->NumEdit1->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none"));
    }
    // Keys go to the page box. The tests then check that the viewer pages and scrolls from keys
    // typed there.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(preview->NumEdit1, Qt::Key(k), m);
    }
};

} // namespace

TEST_F(PreviewFixture, OpensOnTheFirstPageAtPageWidth)
{
    // 260 rows at about 50 a page give five or more pages, so paging has room to move.
    open(260);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Visualização"));
    EXPECT_EQ(viewer().currentPage(), 1);
    EXPECT_EQ(preview->NumEdit1->value(), 1.0);
    EXPECT_EQ(viewer().zoomSetting(), report::ZoomSetting::PageWidth);
    EXPECT_EQ(preview->AdrockComboBox1->currentIndex(), 0);
    // The zoom list has 9 entries, and entry 0 is page width.
    EXPECT_EQ(preview->AdrockComboBox1->count(), 9);
    EXPECT_EQ(preview->AdrockComboBox1->itemText(0), QStringLiteral("Largura da Página"));
    EXPECT_FALSE(preview->Executed);
    // the page is laid out lazily: not every page yet
    EXPECT_FALSE(preview->findChild<report::ReportDocument *>()->isComplete());
    // Before the box is focused, not every page is laid out, so the status shows the page without
    // a total.
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 1"));
    if (const char *keep = std::getenv("REPORT_TEST_KEEP"))
        preview->grab().save(QString::fromLocal8Bit(keep) + "/preview.png");
}

// The window is "Visualização" whatever the report; a report's title follows it, also after
// the language changes.
TEST_F(PreviewFixture, CaptionIsVisualizacaoFollowedByTheReportsTitle)
{
    // An empty title leaves the bare caption, and a title equal to the caption is not repeated.
    // Any other title follows after " - ".
    const struct {
        const char *title;
        const char *caption;
    } cases[] = {
        {"", "Visualização"},
        {"Visualização", "Visualização"},
        {"Relação de Propriedades Rurais", "Visualização - Relação de Propriedades Rurais"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        listing = std::make_unique<Listing>(10);
        listing->r.title = QString::fromUtf8(c.title);
        TF_Preview window;
        window.attach(listing->r);
        EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
        // A language change retranslates the window. The caption must come back with the report's
        // title still on it.
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&window, &languageChange);
        EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
    }
}

TEST_F(PreviewFixture, ButtonsPageAndTheBoxFollows)
{
    open(260);
    // As the assertions show, SpeedButton5 goes to the next page, 6 to the last, 4 to the previous
    // and 3 to the first.
    preview->SpeedButton5->click();
    EXPECT_EQ(viewer().currentPage(), 2);
    EXPECT_EQ(preview->NumEdit1->value(), 2.0);
    preview->SpeedButton6->click();
    const int last = viewer().currentPage();
    EXPECT_GE(last, 5);
    EXPECT_EQ(preview->NumEdit1->value(), double(last));
    // Going to the last page lays out everything, so the status now shows the total, "Página N de
    // N".
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página %1 de %1").arg(last));
    preview->SpeedButton4->click();
    EXPECT_EQ(viewer().currentPage(), last - 1);
    preview->SpeedButton3->click();
    EXPECT_EQ(viewer().currentPage(), 1);
}

TEST_F(PreviewFixture, PageBoxLaysOutEverythingOnceAndGoesToTheTypedPage)
{
    open(260);
    focusBox();
    EXPECT_TRUE(preview->Executed);
    auto *doc = preview->findChild<report::ReportDocument *>();
    ASSERT_TRUE(doc->isComplete());
    const int count = doc->availablePages();
    preview->NumEdit1->selectAll();
    // Typing 3 and pressing Return moves the viewer to page 3.
    QTest::keyClicks(preview->NumEdit1, "3");
    key(Qt::Key_Return);
    EXPECT_EQ(viewer().currentPage(), 3);
    // beyond the last page: the viewer's limit, and the box shows it
    preview->NumEdit1->selectAll();
    // 99 is past the end. Moving focus to the viewer commits it, the viewer stops at the last page
    // and the box is set to that number.
    QTest::keyClicks(preview->NumEdit1, "99");
    viewer().setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(viewer().currentPage(), count);
    EXPECT_EQ(preview->NumEdit1->value(), double(count));
}

TEST_F(PreviewFixture, PageDownWalksEveryPageTopToBottom)
{
    open(160);
    focusBox();
    const int count = preview->findChild<report::ReportDocument *>()->availablePages();
    ASSERT_GE(count, 3);
    // At page width an A4 page is taller than the 692-high window, so there is vertical room to
    // scroll.
    ASSERT_GT(vbar().maximum(), 0) << "the page should be taller than the window at page width";
    int page = 1, steps = 0;
    bool sawBottom = false;
    // Each PageDown either scrolls down by ten single steps, capped at the maximum, or, when
    // already at the bottom, turns to the next page at the top. For example, with singleStep 20
    // and maximum 500 the value goes 0, 200, 400, 500, then the next page at 0. The cap of 1000
    // steps ends the loop if paging stalls.
    while (steps++ < 1000) {
        const int before = vbar().value();
        const bool atBottom = before >= vbar().maximum();
        key(Qt::Key_PageDown);
        if (atBottom) {
            sawBottom = true;
            // At the bottom of the last page, PageDown stays put, and the walk is done.
            if (page == count) {
                EXPECT_EQ(viewer().currentPage(), count);
                break;
            }
            EXPECT_EQ(viewer().currentPage(), page + 1);
            EXPECT_EQ(vbar().value(), 0);
            ++page;
        } else {
            EXPECT_EQ(viewer().currentPage(), page);
            EXPECT_EQ(vbar().value(), std::min(before + 10 * vbar().singleStep(), vbar().maximum()));
        }
    }
    EXPECT_TRUE(sawBottom);
    EXPECT_EQ(page, count);
}

TEST_F(PreviewFixture, PageUpTurnsBackToTheBottomAndStopsAtPageOne)
{
    open(160);
    focusBox();
    viewer().gotoPage(2);
    vbar().setValue(0);
    // At the top of page 2, PageUp turns back to page 1 and shows its bottom, not its top.
    key(Qt::Key_PageUp);
    EXPECT_EQ(viewer().currentPage(), 1);
    EXPECT_EQ(vbar().value(), vbar().maximum());
    key(Qt::Key_PageUp);
    // Inside a page, PageUp scrolls up by ten single steps and stops at 0.
    EXPECT_EQ(vbar().value(), std::max(0, vbar().maximum() - 10 * vbar().singleStep()));
    vbar().setValue(0);
    // At the top of page 1 there is nowhere to go, so the page stays 1.
    key(Qt::Key_PageUp);
    EXPECT_EQ(viewer().currentPage(), 1);
}

TEST_F(PreviewFixture, HomeEndAndArrows)
{
    open(160);
    focusBox();
    const int count = preview->findChild<report::ReportDocument *>()->availablePages();
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer().currentPage(), count);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer().currentPage(), 1);
    // Without Ctrl, End and Home scroll to the bottom and top of the current page instead of
    // changing page. Up and Down move one single step.
    key(Qt::Key_End);
    EXPECT_EQ(viewer().currentPage(), 1);
    EXPECT_EQ(vbar().value(), vbar().maximum());
    key(Qt::Key_Up);
    EXPECT_EQ(vbar().value(), vbar().maximum() - vbar().singleStep());
    key(Qt::Key_Home);
    EXPECT_EQ(vbar().value(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(vbar().value(), vbar().singleStep());
    // Ctrl with another modifier is not Ctrl: Ctrl+Shift+End stays on the page
    key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(viewer().currentPage(), 1);
    // horizontal: at 150 % the page is wider than the window
    preview->AdrockComboBox1Change(8);
    QScrollBar &h = *viewer().horizontalScrollBar();
    ASSERT_GT(h.maximum(), 0);
    h.setValue(0);
    key(Qt::Key_Right);
    EXPECT_EQ(h.value(), h.singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(h.value(), 0);
}

TEST_F(PreviewFixture, ZoomListSetsTheViewerAndFocusesThePageBox)
{
    open(60);
    preview->AdrockComboBox1->setFocus();
    // Index 1 is whole page: the page must fit the viewport's height. The list hands focus back to
    // the page box.
    preview->AdrockComboBox1Change(1);
    EXPECT_EQ(viewer().zoomSetting(), report::ZoomSetting::WholePage);
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_LE(viewer().pageRect().height(), viewer().viewport()->height());
    // Index 5 is 50 %, index 2 is 100 % and, further down, index 6 is 75 %.
    preview->AdrockComboBox1Change(5);
    EXPECT_EQ(viewer().zoomSetting(), report::ZoomSetting::Percentage);
    EXPECT_EQ(viewer().zoomPercentage(), 50);
    preview->AdrockComboBox1Change(2);
    EXPECT_EQ(viewer().zoomPercentage(), 100);
    preview->AdrockComboBox1Change(0);
    EXPECT_EQ(viewer().zoomSetting(), report::ZoomSetting::PageWidth);
    // At page width, the page fills the viewport less kDeadSpace on each side.
    EXPECT_EQ(viewer().pageRect().width(), viewer().viewport()->width() - 2 * report::PageViewer::kDeadSpace);
    // showing again: the list shows its first entry, the viewer keeps its zoom, the report
    // is laid out again on the next focus of the box
    preview->AdrockComboBox1Change(6);
    focusBox();
    EXPECT_TRUE(preview->Executed);
    // Hiding and showing resets the preview. Executed goes false and the list shows entry 0 again,
    // while the viewer keeps the 75 % it had.
    preview->hide();
    preview->show();
    EXPECT_FALSE(preview->Executed);
    EXPECT_EQ(preview->AdrockComboBox1->currentIndex(), 0);
    EXPECT_EQ(viewer().zoomPercentage(), 75);
}

TEST_F(PreviewFixture, ShortCuts)
{
    open(60);
    // The scripted dialogs record each dialog request. answerPrinter(false) answers the printer
    // dialog as cancelled, so Ctrl+P must ask exactly once and print nothing.
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerPrinter(false);
    QTest::keyClick(preview.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, vorna::test::ScriptedDialogs::Kind::Printer);
    // Ctrl+Z focuses the zoom list. Ctrl+G focuses the page box, which lays out the report as
    // focusBox does. Escape closes the window.
    QTest::keyClick(preview.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(preview->AdrockComboBox1->hasFocus());
    QTest::keyClick(preview.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(preview->NumEdit1->hasFocus());
    EXPECT_TRUE(preview->Executed);
    QTest::keyClick(preview.get(), Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

TEST(PreviewWindowTest, PlainPreviewOpensMaximisedAtWholePage)
{
    // 120 rows at about 50 a page make three pages, so the last action lands on page 3.
    Listing l(120);
    l.r.title = QStringLiteral("Visualização");
    report::PreviewWindow w(l.r);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.viewer()->zoomSetting(), report::ZoomSetting::WholePage);
    EXPECT_EQ(w.viewer()->currentPage(), 1);
    w.actionLast->trigger();
    EXPECT_EQ(w.viewer()->currentPage(), 3);
    w.actionFirst->trigger();
    EXPECT_EQ(w.viewer()->currentPage(), 1);
}

// The listing's preview lays out its pages while it waits, so the total shows from the first
// page on; Home and End go to the first and the last page.
TEST(PreviewWindowTest, ThePageTotalShowsBeforeTheLastPageAndHomeAndEndGoToTheEnds)
{
    Listing l(260);
    report::PreviewWindow w(l.r);
    w.setWindowState(Qt::WindowNoState);
    w.show();
    // The label is found by its object name. The test then reads the page text straight from it.
    const auto *label = w.findChild<QLabel *>(QStringLiteral("PageLabel"));
    ASSERT_NE(label, nullptr);
    // The window lays out pages in the background. This waits up to 10 seconds for the document to
    // finish, so the total is known.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.document()->isComplete(); }, 10000));
    const int total = w.document()->availablePages();
    ASSERT_GT(total, 2);
    EXPECT_EQ(w.viewer()->currentPage(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de %1").arg(total));

    w.viewer()->setFocus(Qt::OtherFocusReason);
    // On this viewer, plain End goes to the last page and Home to the first. Ctrl+End does the
    // same.
    QTest::keyClick(w.viewer(), Qt::Key_End);
    EXPECT_EQ(w.viewer()->currentPage(), total);
    EXPECT_EQ(label->text(), QStringLiteral("Página %1 de %1").arg(total));
    QTest::keyClick(w.viewer(), Qt::Key_Home);
    EXPECT_EQ(w.viewer()->currentPage(), 1);
    QTest::keyClick(w.viewer(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.viewer()->currentPage(), total);
}

// The language switch: every open form is re-texted before the switch returns, numbers
// outside 1..3 are kept and show Portuguese, and the compiled translations are inside
// the library.
#include "ui/LanguageDispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A translated form: a label nested in a panel, re-texted on LanguageChange.
class TranslatedForm : public QWidget {
public:
    TranslatedForm()
    {
        auto *panel = new QWidget(this);
        label = new QLabel(panel);
        new QVBoxLayout(panel);
        panel->layout()->addWidget(label);
        retranslateUi();
    }
    void retranslateUi() { label->setText(ui::LanguageDispatcher::languageName(ui::LanguageDispatcher::English)); }

    QLabel *label;
    int retranslations = 0;

protected:
    void changeEvent(QEvent *e) override
    {
        if (e->type() == QEvent::LanguageChange) {
            ++retranslations;
            retranslateUi();
        }
        QWidget::changeEvent(e);
    }
};

} // namespace

TEST(LanguageDispatcher, SwitchReTextsEveryOpenFormAtOnce)
{
    ui::LanguageDispatcher dispatcher;
    EXPECT_EQ(dispatcher.activeLanguage(), ui::LanguageDispatcher::Portuguese);
    TranslatedForm first;
    TranslatedForm second;
    first.show();
    second.show();
    QSignalSpy changed(&dispatcher, &ui::LanguageDispatcher::languageChanged);

    struct Step {
        int language;
        const char *text;
    };
    const Step steps[] = {
        {2, "Inglés"}, {3, "English"}, {1, "Inglês"}, {3, "English"}, {7, "Inglês"}, {0, "Inglês"}, {2, "Inglés"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.language);
        dispatcher.setActiveLanguage(s.language);
        // Re-texted before the switch returns, with no event loop run in between.
        EXPECT_EQ(first.label->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(second.label->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(dispatcher.activeLanguage(), s.language);
        EXPECT_EQ(changed.takeLast().at(0).toInt(), s.language);
    }

    // Nothing is left queued that would re-text the forms again later.
    const int before = first.retranslations;
    QCoreApplication::processEvents();
    EXPECT_EQ(first.retranslations, before);
    EXPECT_EQ(first.label->text(), QStringLiteral("Inglés"));
}

TEST(LanguageDispatcher, DestroyingItLeavesPortuguese)
{
    TranslatedForm form;
    {
        ui::LanguageDispatcher dispatcher;
        dispatcher.setActiveLanguage(ui::LanguageDispatcher::English);
    }
    form.retranslateUi();
    EXPECT_EQ(form.label->text(), QStringLiteral("Inglês"));
}

TEST(LanguageDispatcher, TranslationsAreBuiltIntoTheLibrary)
{
    for (int language : {2, 3}) {
        const QString resource = ui::LanguageDispatcher::translationResource(language);
        EXPECT_TRUE(QFile::exists(resource)) << resource.toStdString();
    }
    for (int language : {1, 0, 4})
        EXPECT_TRUE(ui::LanguageDispatcher::translationResource(language).isEmpty());
}

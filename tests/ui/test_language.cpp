// The language switch: every open form is re-texted before the switch returns, numbers
// outside 1..3 are kept and show Portuguese, the compiled translations are inside the
// library, and Qt's own dialogs speak the active language.
#include "ui/LanguageDispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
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

// What Qt's own widgets say now: a standard button and the file chooser's labels.
struct QtTexts {
    QString save;
    QString cancel;
    QString lookIn;
    QString fileName;
};

QtTexts qtTexts()
{
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    const auto label = [&](const char *name) {
        const auto *l = chooser.findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    };
    return {buttons.button(QDialogButtonBox::Save)->text(), buttons.button(QDialogButtonBox::Cancel)->text(),
            label("lookInLabel"), label("fileNameLabel")};
}

void expectQtTexts(const char *save, const char *cancel, const char *lookIn, const char *fileName)
{
    const QtTexts texts = qtTexts();
    EXPECT_EQ(texts.save.toStdString(), save);
    EXPECT_EQ(texts.cancel.toStdString(), cancel);
    EXPECT_EQ(texts.lookIn.toStdString(), lookIn);
    EXPECT_EQ(texts.fileName.toStdString(), fileName);
}

} // namespace

TEST(LanguageDispatcher, QtsOwnDialogsSpeakTheActiveLanguage)
{
    {
        ui::LanguageDispatcher dispatcher;
        {
            SCOPED_TRACE("Portuguese from the start");
            expectQtTexts("Salvar", "Cancelar", "Procurar em:", "&Nome do arquivo:");
        }
        struct Step {
            int language;
            const char *save;
            const char *cancel;
            const char *lookIn;
            const char *fileName;
        };
        const Step steps[] = {
            {2, "Guardar", "Cancelar", "Ver en:", "&Nombre de fichero:"},
            {3, "Save", "Cancel", "Look in:", "File &name:"},
            {1, "Salvar", "Cancelar", "Procurar em:", "&Nome do arquivo:"},
            {2, "Guardar", "Cancelar", "Ver en:", "&Nombre de fichero:"},
            {7, "Salvar", "Cancelar", "Procurar em:", "&Nome do arquivo:"},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.language);
            dispatcher.setActiveLanguage(s.language);
            expectQtTexts(s.save, s.cancel, s.lookIn, s.fileName);
        }
    }
    SCOPED_TRACE("the dispatcher gone, Qt's texts are as it found them");
    expectQtTexts("Save", "Cancel", "Look in:", "File &name:");
}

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

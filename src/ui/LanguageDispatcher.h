#pragma once
// The language dispatcher: switches every open translated form between Portuguese,
// Spanish and English at once.
//
// Texts in the sources are Portuguese (tr() with the Portuguese text); Spanish and English
// come from translations/propriedaderural_{es,en}.ts, compiled into the library. A switch
// re-installs one QTranslator and sends QEvent::LanguageChange to every top-level widget
// before it returns; a translated form re-texts itself in changeEvent:
//
//     void TF_X::changeEvent(QEvent *e)
//     {
//         if (e->type() == QEvent::LanguageChange)
//             retranslateUi();
//         QDialog::changeEvent(e);
//     }
//
// Qt passes the event on from each window to all its children.
//
// Qt's own dialogs and widgets (file chooser, printer dialog, standard buttons) speak the
// active language too: with the library's translation the dispatcher installs Qt's own,
// qtbase_pt_BR, qtbase_es or qtbase_en from Qt's translations folder
// (QLibraryInfo::TranslationsPath), from its creation on, and replaces it at every switch.

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace ui {

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    // Starts with language 1, Portuguese (Qt's own texts in Portuguese too).
    explicit LanguageDispatcher(QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    int activeLanguage() const { return m_active; }

    // Makes `language` the active one and re-texts every open form. A number outside
    // 1..3 is kept as given and shows the Portuguese texts.
    void setActiveLanguage(int language);

    // The name of a language (1..3) in the active language; empty for other numbers.
    static QString languageName(int language);

    // The compiled translation of a language inside the library (":/i18n/..."); empty
    // for Portuguese and for numbers outside 1..3.
    static QString translationResource(int language);

    // Qt's own translation for a language, in Qt's translations folder: "qtbase_pt_BR" for
    // Portuguese and for numbers outside 1..3, "qtbase_es", "qtbase_en".
    static QString qtTranslationName(int language);

Q_SIGNALS:
    // After every switch, once the open forms have been re-texted.
    void languageChanged(int language);

private:
    // Replaces the installed translations by those of `language`.
    void installTranslations(int language);

    int m_active = Portuguese;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};

} // namespace ui

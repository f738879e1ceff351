#include "ui/LanguageDispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace ui {

LanguageDispatcher::LanguageDispatcher(QObject *parent)
    : QObject(parent)
{
    installTranslations(m_active);
}

LanguageDispatcher::~LanguageDispatcher()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

QString LanguageDispatcher::translationResource(int language)
{
    switch (language) {
    case Spanish: return QStringLiteral(":/i18n/propriedaderural_es.qm");
    case English: return QStringLiteral(":/i18n/propriedaderural_en.qm");
    default: return QString();
    }
}

QString LanguageDispatcher::qtTranslationName(int language)
{
    switch (language) {
    case Spanish: return QStringLiteral("qtbase_es");
    case English: return QStringLiteral("qtbase_en");
    default: return QStringLiteral("qtbase_pt_BR");
    }
}

QString LanguageDispatcher::languageName(int language)
{
    switch (language) {
    case Portuguese: return tr("Português");
    case Spanish: return tr("Espanhol");
    case English: return tr("Inglês");
    default: return QString();
    }
}

void LanguageDispatcher::installTranslations(int language)
{
    for (std::unique_ptr<QTranslator> *installed : {&m_translator, &m_qtTranslator}) {
        if (*installed) {
            QCoreApplication::removeTranslator(installed->get());
            installed->reset();
        }
    }
    if (!QCoreApplication::instance())
        return;  // translators live in the application; there is none yet
    const QString resource = translationResource(language);
    if (!resource.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(resource) && QCoreApplication::installTranslator(translator.get()))
            m_translator = std::move(translator);
        else
            qWarning("Tradução não encontrada: %s", qUtf8Printable(resource));
    }
    // Qt's own texts. English needs none (Qt's texts are English), so its absence is no loss.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto qtTranslator = std::make_unique<QTranslator>();
    if (qtTranslator->load(qtTranslationName(language), folder)
        && QCoreApplication::installTranslator(qtTranslator.get()))
        m_qtTranslator = std::move(qtTranslator);
    else if (language != English)
        qWarning("Tradução do Qt não encontrada: %s em %s", qUtf8Printable(qtTranslationName(language)),
                 qUtf8Printable(folder));
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    m_active = language;
    installTranslations(language);

    // Re-text every open form now, so that the switch is complete when this returns.
    // Qt also posts a LanguageChange of its own to each window (QWindow) when a translator
    // comes or goes; those would only repeat the work, so they are dropped.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowType() != Qt::Desktop)
                windows.append(w);
        for (const QPointer<QWidget> &w : windows) {
            if (!w)
                continue;
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(w, &change);
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            QCoreApplication::removePostedEvents(w, QEvent::LanguageChange);
        for (QWindow *window : QGuiApplication::topLevelWindows())
            QCoreApplication::removePostedEvents(window, QEvent::LanguageChange);
    }
    Q_EMIT languageChanged(language);
}

} // namespace ui

#include "ui/LanguageDispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace ui {

LanguageDispatcher::LanguageDispatcher(QObject *parent)
    : QObject(parent)
{
}

LanguageDispatcher::~LanguageDispatcher()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString LanguageDispatcher::translationResource(int language)
{
    switch (language) {
    case Spanish: return QStringLiteral(":/i18n/propriedaderural_es.qm");
    case English: return QStringLiteral(":/i18n/propriedaderural_en.qm");
    default: return QString();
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

void LanguageDispatcher::setActiveLanguage(int language)
{
    m_active = language;

    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QString resource = translationResource(language);
    if (!resource.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(resource) && QCoreApplication::installTranslator(translator.get()))
            m_translator = std::move(translator);
        else
            qWarning("Tradução não encontrada: %s", qUtf8Printable(resource));
    }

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

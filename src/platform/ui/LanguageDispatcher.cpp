/*
 * Switches the application's Qt translators between the three module languages. setActiveLanguage
 * drops the translators it installed before, loads and installs one QTranslator per catalogue for
 * the new language, then makes every form retranslate at once and emits languageChanged. The
 * translators live in m_installed, and the destructor removes them from the application so none
 * outlives the dispatcher.
 */
#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ui {

LanguageDispatcher::LanguageDispatcher(QStringList catalogues, QObject *parent)
    : QObject(parent)
    , m_catalogues(std::move(catalogues))
{
}

LanguageDispatcher::~LanguageDispatcher()
{
    removeTranslators();
}

QString LanguageDispatcher::languageName(int language)
{
    switch (language) {
    case Spanish: return QStringLiteral("Spanish");
    case English: return QStringLiteral("English");
    default: return QStringLiteral("Portuguese");
    }
}

QString LanguageDispatcher::languageCode(int language)
{
    switch (language) {
    case Spanish: return QStringLiteral("es");
    case English: return QStringLiteral("en");
    default: return QStringLiteral("pt_BR");
    }
}

void LanguageDispatcher::removeTranslators()
{
    // Each translator is removed from the application before clear() destroys it.
    for (auto &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
    m_installed.clear();
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    // Example: 0 or 7 become Portuguese (1).
    if (language < Portuguese || language > English)
        language = Portuguese;
    // Skips only when nothing would change; the same non-Portuguese language with no translator
    // installed tries loading again.
    if (language == m_active && (language == Portuguese || !m_installed.empty()))
        return;
    removeTranslators();
    m_active = language;
    if (language != Portuguese) {
        for (const QString &catalogue : m_catalogues) {
            auto translator = std::make_unique<QTranslator>();
            // For Spanish this loads "<catalogue>_es"; a catalogue that fails to load or install
            // is skipped.
            if (translator->load(catalogue + QLatin1Char('_') + languageCode(language))
                && QCoreApplication::installTranslator(translator.get()))
                m_installed.push_back(std::move(translator));
        }
    }
    // Removing the last translator sends no LanguageChange by itself when none was installed.
    if (m_installed.empty() && QCoreApplication::instance()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }
    // Forms switch now, not at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit languageChanged(language);
}

} // namespace ui

#pragma once
// The language dispatcher: one active language for all the module's forms. Languages are
// numbered 1 Portuguese (the texts as written in the forms), 2 Spanish, 3 English. Activating
// one installs the compiled translation catalogues of that language; Qt then sends every widget
// a LanguageChange event and the forms retranslate themselves.
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace ui {

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    // catalogues: resource paths without suffix, e.g. ":/i18n/fechamento_viagem"; the file of a
    // language is <catalogue>_<code>.qm (es, en).
    explicit LanguageDispatcher(QStringList catalogues, QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    int activeLanguage() const { return m_active; }
    // A number outside 1..3 selects Portuguese.
    void setActiveLanguage(int language);

    static QString languageName(int language);   // "Portuguese", "Spanish", "English"
    static QString languageCode(int language);   // "pt_BR", "es", "en"

signals:
    void languageChanged(int language);

private:
    void removeTranslators();

    QStringList m_catalogues;
    std::vector<std::unique_ptr<QTranslator>> m_installed;
    int m_active = Portuguese;
};

} // namespace ui

#pragma once
// The built-in texts of the grid and control widgets ("<No data to display>", the
// date popup's "Today", ...), translated by the optional file traducaodevexpress.ini
// beside the host's executable.
//
// The file is an INI file with one section per language, named by the language's
// number ("[1046]"), each holding `identifier=text` lines. The session module loads it
// once; the section with index 1 (the second one in the file, counting from 0, clamped
// to the sections present) is the one used, whatever the interface language.
//
// Widgets ask for a text with ui::controlText(...): the installed localizer's text when
// it has one, the built-in text otherwise.

#include <QHash>
#include <QString>
#include <QStringList>

namespace ui {

// A built-in text and the identifier that translates it.
struct ControlTextId {
    const char *key;
    const char *builtIn;
};

namespace ControlTexts {
inline constexpr ControlTextId GridNoDataInfoText{"scxGridNoDataInfoText", "<No data to display>"};
inline constexpr ControlTextId GridGroupByBoxCaption{"scxGridGroupByBoxCaption",
                                                     "Drag a column header here to group by that column"};
inline constexpr ControlTextId DatePopupToday{"cxSDatePopupToday", "Today"};
inline constexpr ControlTextId DatePopupClear{"cxSDatePopupClear", "Clear"};
} // namespace ControlTexts

class ControlsLocalizer {
public:
    static constexpr int DefaultLanguageIndex = 1;

    static QString fileName();      // "traducaodevexpress.ini"
    static QString hostFilePath();  // the file in the host executable's folder

    // Loads `path` and activates the section `languageIndex` (clamped to the sections
    // of the file; a file without sections leaves the localizer inactive). Returns
    // false, inactive, when no file exists there: that is not an error. Throws
    // std::runtime_error, inactive, when the file exists but cannot be read.
    bool load(const QString &path, int languageIndex = DefaultLanguageIndex);
    bool loadFromHostFolder() { return load(hostFilePath()); }

    void clear();

    bool isActive() const { return m_index >= 0; }
    QStringList languages() const { return m_sections; }  // section names, in file order
    int languageIndex() const { return m_index; }         // -1 while inactive
    QString language() const { return isActive() ? m_sections.at(m_index) : QString(); }

    // The text for `key` (identifiers compare without regard to case), or `builtIn`.
    QString text(const QString &key, const QString &builtIn) const;
    QString text(const ControlTextId &id) const;

    // The localizer that ui::controlText reads; the caller keeps ownership.
    static const ControlsLocalizer *install(const ControlsLocalizer *localizer);
    static const ControlsLocalizer *installed();

private:
    QStringList m_sections;
    int m_index = -1;
    QHash<QString, QString> m_texts;  // by lower-case identifier
};

QString controlText(const ControlTextId &id);

} // namespace ui

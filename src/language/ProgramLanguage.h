#pragma once

#include <QList>
#include <QString>

#include <optional>

class QCoreApplication;

namespace kiv {

class IniFileEdit;

// The language the program speaks to people. The texts in the code are
// Indonesian, so Indonesian needs no translator of the program's own;
// English comes from translations/kiv_en.ts, compiled into the program.
enum class ProgramLanguage { Indonesian, English };

// "id" and "en": what the settings file and the command line hold.
QString LanguageCode(ProgramLanguage language);

// A code as the settings file or the command line gives it ("id", "en",
// surrounding blanks and letter case ignored). Anything else is nullopt, and
// *problem (when given) says what was wrong and which codes are known.
std::optional<ProgramLanguage> ParseLanguage(const QString &code, QString *problem = nullptr);

// One entry of the language box on the Misc page. Each language is named in
// itself, so an operator who reads only one of them still finds it.
struct LanguageChoice
{
    ProgramLanguage language;
    QString code;
    QString displayName; // "Bahasa Indonesia", "English"
};
QList<LanguageChoice> LanguageChoices();

// [Misc] Language=id|en, default id. A value that is not a known code reads
// as the default and leaves its reason in problem (with the file, the section
// and the key), so the start-up can tell it.
struct LanguageSetting
{
    static constexpr const char *Section = "Misc";
    static constexpr const char *Key = "Language";
    static constexpr ProgramLanguage Default = ProgramLanguage::Indonesian;

    ProgramLanguage language = Default;
    QString problem;

    static LanguageSetting load(const IniFileEdit &ini);
    void save(IniFileEdit &ini) const;
};

// Makes the application speak language: the program's own translator and, for
// the texts Qt draws itself (the buttons of a message box), Qt's translation
// (the system's where it has one, else the program's own). Translators
// installed by an earlier call are removed first, so a second call switches
// every text that is fetched afterwards. Returns false when a translator the
// language needs could not be loaded; the program then keeps its Indonesian
// texts.
//
// Call it on the main thread before the automatic-mode worker and the status
// page's thread run: Qt does not support installing translators while
// another thread translates, so a change of the setting applies at the next
// start.
bool InstallProgramLanguage(QCoreApplication &app, ProgramLanguage language);

// The resource paths of the compiled translations: the program's own texts
// (English), and Qt's texts where the system has no file of its own
// (Indonesian).
QString ProgramTranslationPath(ProgramLanguage language);
QString QtTranslationPath(ProgramLanguage language);

} // namespace kiv

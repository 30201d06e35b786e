/*
 * Maps the program's languages to their codes, reads and writes the choice in the settings file,
 * and installs Qt translators for it. Every install first removes the translators tagged with a
 * shared object name among the application's children, so switching languages replaces them
 * instead of stacking them. Qt's own file is loaded for any language but English. The program's
 * file is loaded for any language but Indonesian.
 */
#include "language/ProgramLanguage.h"

#include "base/IniFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kiv {

namespace {

// The translators this module installed carry this name, so the next call
// finds and removes them and never stacks two languages.
const QString TranslatorName = QStringLiteral("kiv-program-language");

void removeInstalled(QCoreApplication &app)
{
    // Only direct children carrying the shared name are found, so translators installed elsewhere
    // stay in place.
    const QList<QTranslator *> installed =
        app.findChildren<QTranslator *>(TranslatorName, Qt::FindDirectChildrenOnly);
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

bool install(QCoreApplication &app, const QString &file, const QString &folder = QString())
{
    // Parenting to the application and naming it lets removeInstalled find this translator on the
    // next call.
    auto *translator = new QTranslator(&app);
    translator->setObjectName(TranslatorName);
    // On a failed load, nothing is installed and the caller learns of it through false.
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

QString LanguageCode(ProgramLanguage language)
{
    // Any value other than English gives "id".
    return language == ProgramLanguage::English ? QStringLiteral("en") : QStringLiteral("id");
}

std::optional<ProgramLanguage> ParseLanguage(const QString &code, QString *problem)
{
    // Trimmed and lowercased, so " EN " parses as English; the problem text quotes the code as
    // given.
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("id"))
        return ProgramLanguage::Indonesian;
    if (c == QLatin1String("en"))
        return ProgramLanguage::English;
    if (problem)
        *problem = QCoreApplication::translate(
                       "kiv::ProgramLanguage",
                       "bahasa \"%1\" tidak dikenal; pilih id (Bahasa Indonesia) atau en (English)")
                       .arg(code);
    return std::nullopt;
}

QList<LanguageChoice> LanguageChoices()
{
    return {{ProgramLanguage::Indonesian, QStringLiteral("id"), QStringLiteral("Bahasa Indonesia")},
            {ProgramLanguage::English, QStringLiteral("en"), QStringLiteral("English")}};
}

LanguageSetting LanguageSetting::load(const IniFileEdit &ini)
{
    LanguageSetting s;
    const QString section = QLatin1String(Section);
    const QString key = QLatin1String(Key);
    const QString value = ini.read(section, key, QString());
    // A missing or blank value keeps the default language and leaves no problem.
    if (value.trimmed().isEmpty())
        return s;
    QString problem;
    if (const auto language = ParseLanguage(value, &problem))
        s.language = *language;
    else
        s.problem = IniValueErrorText(ini.path(), section, key, problem);
    return s;
}

void LanguageSetting::save(IniFileEdit &ini) const
{
    ini.write(QLatin1String(Section), QLatin1String(Key), LanguageCode(language));
}

QString ProgramTranslationPath(ProgramLanguage language)
{
    // For example, English gives ":/translations/kiv_en.qm", a path in the program's resources.
    return QStringLiteral(":/translations/kiv_%1.qm").arg(LanguageCode(language));
}

QString QtTranslationPath(ProgramLanguage language)
{
    return QStringLiteral(":/translations/qt_%1.qm").arg(LanguageCode(language));
}

bool InstallProgramLanguage(QCoreApplication &app, ProgramLanguage language)
{
    removeInstalled(app);
    // Qt's own texts are English in the library itself; another language
    // needs Qt's file for it. The system's is used where it has one, else the
    // program's own, which holds the buttons of its message boxes.
    if (language != ProgramLanguage::English &&
        !install(app, QStringLiteral("qtbase_") + LanguageCode(language),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        install(app, QtTranslationPath(language));
    // Indonesian reports success even when neither Qt file loaded.
    if (language == ProgramLanguage::Indonesian)
        return true;
    // For English, the result depends only on loading the program's file.
    return install(app, ProgramTranslationPath(language));
}

} // namespace kiv

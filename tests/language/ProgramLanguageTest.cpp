/*
 * Tests the language setting end to end: parsing the two codes, loading and saving Misc/Language
 * in an ini file, the list of choices, and installing a translation into the running application,
 * Qt's own button texts included. Installing a language changes the whole application, so TearDown
 * puts Indonesian back after each test and every test starts in Indonesian.
 */
#include "language/ProgramLanguage.h"

#include "base/IniFile.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kiv {
namespace {

// Every test leaves the program Indonesian, as it starts.
class ProgramLanguageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::Indonesian);
    }
};

struct ParseCase
{
    const char *text;
    std::optional<ProgramLanguage> language;
};

TEST_F(ProgramLanguageTest, ParsesTheTwoCodesAndRefusesEverythingElse)
{
    // Input is trimmed and lowercased before it is compared, so " EN " and "Id" pass; anything
    // else fails, a region suffix or the full language name included.
    const ParseCase cases[] = {
        {"id", ProgramLanguage::Indonesian},
        {"en", ProgramLanguage::English},
        {" EN ", ProgramLanguage::English},
        {"Id", ProgramLanguage::Indonesian},
        {"", std::nullopt},
        {"english", std::nullopt},
        {"de", std::nullopt},
        {"id_ID", std::nullopt},
    };
    for (const ParseCase &c : cases) {
        QString problem;
        const auto parsed = ParseLanguage(QString::fromUtf8(c.text), &problem);
        EXPECT_EQ(parsed, c.language) << c.text;
        if (c.language) {
            EXPECT_TRUE(problem.isEmpty()) << c.text;
            // LanguageCode gives the canonical form, e.g. " EN " becomes "en".
            EXPECT_EQ(LanguageCode(*parsed), QString::fromUtf8(c.text).trimmed().toLower());
        } else {
            // The problem quotes the input as given, untrimmed, in the Indonesian installed at
            // this point.
            EXPECT_EQ(problem, QStringLiteral("bahasa \"%1\" tidak dikenal; pilih id (Bahasa "
                                              "Indonesia) atau en (English)")
                                   .arg(QString::fromUtf8(c.text)))
                << c.text;
        }
    }
}

struct SettingCase
{
    const char *name;
    QByteArray file; // empty: no settings file
    ProgramLanguage language;
    bool problem;
};

TEST_F(ProgramLanguageTest, ReadsMiscLanguageFromTheSettingsFile)
{
    // A missing file, a missing key or the key in another section all fall back to Indonesian with
    // no problem; an unknown value sets a problem but still leaves Indonesian.
    const SettingCase cases[] = {
        {"NoFile", {}, ProgramLanguage::Indonesian, false},
        {"NoKey", "[Misc]\r\nOther=1\r\n", ProgramLanguage::Indonesian, false},
        {"English", "[Misc]\r\nLanguage=en\r\n", ProgramLanguage::English, false},
        {"Indonesian", "[Misc]\r\nLanguage=id\r\n", ProgramLanguage::Indonesian, false},
        {"OtherSection", "[Web]\r\nLanguage=en\r\n", ProgramLanguage::Indonesian, false},
        {"Unknown", "[Misc]\r\nLanguage=fr\r\n", ProgramLanguage::Indonesian, true},
    };
    for (const SettingCase &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kiv-monitor.ini"));
        if (!c.file.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        const LanguageSetting s = LanguageSetting::load(IniFileEdit(path));
        EXPECT_EQ(s.language, c.language) << c.name;
        if (c.problem)
            EXPECT_EQ(s.problem,
                      IniValueErrorText(path, QStringLiteral("Misc"), QStringLiteral("Language"),
                                        QStringLiteral("bahasa \"fr\" tidak dikenal; "
                                                       "pilih id (Bahasa Indonesia) "
                                                       "atau en (English)")))
                << c.name;
        else
            EXPECT_TRUE(s.problem.isEmpty()) << c.name << ": " << s.problem.toStdString();
    }
}

TEST_F(ProgramLanguageTest, SavesTheCodeThatLoadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kiv-monitor.ini"));
    {
        IniFileEdit ini(path);
        LanguageSetting{ProgramLanguage::English, {}}.save(ini);
        // commit writes the file; the block then ends the edit before the bytes are read back.
        ini.commit();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[Misc]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Language=en")) << text.toStdString();
    // The saved value loads back as English.
    EXPECT_EQ(LanguageSetting::load(IniFileEdit(path)).language, ProgramLanguage::English);
}

TEST_F(ProgramLanguageTest, OffersEachLanguageInItsOwnName)
{
    const QList<LanguageChoice> choices = LanguageChoices();
    // Exactly two choices, Indonesian first, each shown in its own name.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].language, ProgramLanguage::Indonesian);
    EXPECT_EQ(choices[0].code, QStringLiteral("id"));
    EXPECT_EQ(choices[0].displayName, QStringLiteral("Bahasa Indonesia"));
    EXPECT_EQ(choices[1].language, ProgramLanguage::English);
    EXPECT_EQ(choices[1].code, QStringLiteral("en"));
    EXPECT_EQ(choices[1].displayName, QStringLiteral("English"));
}

// The English translation is in the program itself, and switching back and
// forth leaves exactly one language in force.
TEST_F(ProgramLanguageTest, InstallsAndSwitchesTheTranslationAtOnce)
{
    QCoreApplication &app = *QCoreApplication::instance();
    EXPECT_TRUE(QFile::exists(ProgramTranslationPath(ProgramLanguage::English)));
    const char *context = "kiv::ProgramLanguage";
    const char *source =
        "bahasa \"%1\" tidak dikenal; pilih id (Bahasa Indonesia) atau en (English)";

    // With English installed, the Indonesian source string translates to its English text.
    ASSERT_TRUE(InstallProgramLanguage(app, ProgramLanguage::English));
    EXPECT_EQ(
        QCoreApplication::translate(context, source),
        QStringLiteral("unknown language \"%1\"; choose id (Bahasa Indonesia) or en (English)"));
    ASSERT_TRUE(InstallProgramLanguage(app, ProgramLanguage::English));
    // Installing English twice and then Indonesian must leave no English translation in force: the
    // source comes back untranslated.
    ASSERT_TRUE(InstallProgramLanguage(app, ProgramLanguage::Indonesian));
    EXPECT_EQ(QCoreApplication::translate(context, source), QString::fromUtf8(source));
    ASSERT_TRUE(InstallProgramLanguage(app, ProgramLanguage::English));
    QString problem;
    // ParseLanguage's message follows the installed language as well.
    ParseLanguage(QStringLiteral("xx"), &problem);
    EXPECT_EQ(problem, QStringLiteral("unknown language \"xx\"; choose id (Bahasa Indonesia) or "
                                      "en (English)"));
}

// The buttons Qt draws itself (a message box's, a dialog's) follow the
// language too.
TEST_F(ProgramLanguageTest, QtsOwnButtonsFollowTheLanguage)
{
    QCoreApplication &app = *QCoreApplication::instance();
    struct Case
    {
        ProgramLanguage language;
        QStringList buttons; // OK, Cancel, Yes, No, Close
    };
    const Case cases[] = {
        {ProgramLanguage::Indonesian, {"OK", "Batal", "&Ya", "&Tidak", "Tutup"}},
        {ProgramLanguage::English, {"OK", "Cancel", "&Yes", "&No", "Close"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(InstallProgramLanguage(app, c.language));
        // The box is built after the language is installed, so its buttons take the texts of the
        // language now in force.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Close);
        const QStringList shown{
            box.button(QDialogButtonBox::Ok)->text(), box.button(QDialogButtonBox::Cancel)->text(),
            box.button(QDialogButtonBox::Yes)->text(), box.button(QDialogButtonBox::No)->text(),
            box.button(QDialogButtonBox::Close)->text()};
        EXPECT_EQ(shown, c.buttons) << LanguageCode(c.language).toStdString();
    }
}

} // namespace
} // namespace kiv

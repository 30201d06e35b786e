// The whole window under each language: no text left in the other one,
// except the names the operator's documentation quotes as they stand.

#include "MonitorWindowFixture.h"
#include "VisibleTexts.h"
#include "language/ProgramLanguage.h"
#include "widgets/qor_dbNavigator.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>

namespace kiv::test {
namespace {

class WindowLanguageTest : public MonitorWindowTest
{
protected:
    ~WindowLanguageTest() override
    {
        InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::Indonesian);
    }

    // Everything the window shows: its widgets' texts, its tabs, its menus.
    QStringList shown() const
    {
        QStringList texts = visibleTexts(*window);
        // The navigator's hints ("Save changes", "Delete record" ...) are the
        // bar's own words, which the operator's documentation quotes.
        for (Tqor_DBNavigator *navigator : window->findChildren<Tqor_DBNavigator *>())
            for (const QString &hint : visibleTexts(*navigator))
                texts.removeAll(hint);
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        for (QMenu *menu : window->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                texts << action->text() << action->toolTip();
        for (QMenu *menu : dm->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                texts << action->text();
        texts.removeAll(QString());
        return texts;
    }

    // Texts that stand as the operator's documentation names them in either
    // language: captions it quotes, the port's own words, the program's name.
    static QStringList withoutQuotedNames(QStringList texts)
    {
        static const QStringList quoted = {
            QStringLiteral("Start"),
            QStringLiteral("Stop"),
            QStringLiteral("Start Auto system"),
            QStringLiteral("Clear"),
            QStringLiteral("Terminal Clear Memo"),
            QStringLiteral("Terminal Copy Memo"),
            QStringLiteral("Reload Device"),
            QStringLiteral("Delete record?"),
        };
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [](const QString &t) { return quoted.contains(t); }),
                    texts.end());
        return texts;
    }
};

TEST_F(WindowLanguageTest, TheIndonesianWindowShowsNoEnglishText)
{
    ASSERT_TRUE(InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::Indonesian));
    start();
    const QStringList texts = withoutQuotedNames(shown());
    EXPECT_EQ(wordsFound(texts, EnglishWords), QStringList());
    // The quoted Indonesian captions are there as quoted.
    for (const char *caption : {"Konfigurasi", "Pesan", "Pesan Instan", "Mulai", "Umumkan"})
        EXPECT_TRUE(shown().contains(QString::fromUtf8(caption))) << caption;
}

TEST_F(WindowLanguageTest, TheEnglishWindowShowsNoIndonesianText)
{
    ASSERT_TRUE(InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::English));
    start();
    const QStringList texts = shown();
    EXPECT_EQ(wordsFound(texts, IndonesianWords), QStringList());
    for (const char *caption : {"Configuration", "Messages", "Instant Message", "Announce",
                                "Open port at start", "Room", "Duration (minutes)"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(caption)))
            << caption << "\n"
            << texts.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
} // namespace kiv::test

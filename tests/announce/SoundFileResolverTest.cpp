#include "announce/SoundFileResolver.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kiv::SoundFileResolver;

namespace {

// A program folder with a sound folder, files in several cases, links that stay
// inside and links that lead out.
class SoundFileResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        base = QDir(root.path()).canonicalPath();
        sound = base + "/Sound";
        ASSERT_TRUE(QDir(base).mkpath("Sound/pagi"));
        ASSERT_TRUE(QDir(base).mkpath("Private"));
        for (const QString &f :
             {sound + "/bel.mp3", sound + "/pagi/satu.mp3", sound + "/Twin.mp3",
              sound + "/twin.MP3", base + "/Private/secret.mp3", base + "/Kiv.db3"})
            touch(f);
        link(base + "/Kiv.db3", sound + "/db.mp3");
        link(base + "/Private", sound + "/private");
        link("bel.mp3", sound + "/relative.mp3");
        link(sound + "/pagi", sound + "/morning");
        link(sound + "/gone.mp3", sound + "/dangling.mp3");
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    static void link(const QString &target, const QString &at)
    {
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
    }
    QTemporaryDir root;
    QString base;
    QString sound;
};

} // namespace

TEST_F(SoundFileResolverTest, RealPathInsideTheFolderOrNothing)
{
    struct Case
    {
        const char *name;
        QString expected; // relative to the sound folder; "" for nothing
    };
    const std::vector<Case> cases{
        {"bel.mp3", "bel.mp3"},
        {"Bel.MP3", "bel.mp3"},             // copied from Windows
        {"PAGI/Satu.Mp3", "pagi/satu.mp3"}, // every step ignores case
        {"pagi/./satu.mp3", "pagi/satu.mp3"},
        {"relative.mp3", "bel.mp3"}, // a link inside: its real file
        {"morning/satu.mp3", "pagi/satu.mp3"},
        {"MORNING/SATU.MP3", "pagi/satu.mp3"},
        {"Twin.mp3", "Twin.mp3"}, // as written wins over another case
        {"TWIN.mp3", "Twin.mp3"}, // of two matches, the first by name
        {"db.mp3", ""},           // link to the message store beside the folder
        {"DB.MP3", ""},
        {"private/secret.mp3", ""}, // a linked folder outside
        {"Private/Secret.mp3", ""},
        {"dangling.mp3", ""},
        {"../Kiv.db3", ""},
        {"pagi/../../Kiv.db3", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    const SoundFileResolver resolver(sound);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolver.resolve(QString::fromUtf8(c.name)),
                  c.expected.isEmpty() ? QString() : sound + "/" + c.expected);
    }
}

TEST_F(SoundFileResolverTest, MissingNameStaysAsWrittenInsideTheFolder)
{
    const SoundFileResolver resolver(sound + "/");
    EXPECT_EQ(resolver.resolve("tidak-ada.mp3"), sound + "/tidak-ada.mp3");
    EXPECT_EQ(resolver.resolve("Pagi/tidak-ada.mp3"), sound + "/Pagi/tidak-ada.mp3");
    EXPECT_FALSE(QFile::exists(resolver.resolve("tidak-ada.mp3")));
}

TEST_F(SoundFileResolverTest, ALinkedSoundFolderIsItsRealFolder)
{
    link(sound, base + "/SoundLink");
    const SoundFileResolver resolver(base + "/SoundLink");
    EXPECT_EQ(resolver.resolve("BEL.mp3"), sound + "/bel.mp3");
    EXPECT_EQ(resolver.resolve("db.mp3"), QString());
}

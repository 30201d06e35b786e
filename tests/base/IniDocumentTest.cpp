/*
 * Tests IniDocument, an ini file held in memory that keeps its original bytes. fromBytes parses
 * the text, value reads with case-insensitive names and a default, setValue edits, and toBytes
 * gives the text back with only the edited lines changed. A table of EditCase rows covers line
 * ends, encodings, the byte order mark and where new lines go. Separate tests cover isModified,
 * when a file stays Windows-1252, and a batch of inserts. The Windows1252 helpers are also checked
 * on their own.
 */
#include "base/IniDocument.h"
#include "QtPrinters.h"
#include "base/Windows1252.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// One table row: the input bytes, a lookup checked before the edit, the edit itself, and the exact
// bytes expected afterwards.
struct EditCase
{
    const char *name;
    QByteArray before;
    // What the file reads before the edit: section, key, expected value.
    const char *readSection;
    const char *readKey;
    QString readValue;
    const char *section;
    const char *key;
    QString value;
    QByteArray after;
};

// Lets gtest print a failing row by its name instead of dumping its raw bytes.
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniDocumentEditTest : public ::testing::TestWithParam<EditCase>
{
};

} // namespace

TEST_P(IniDocumentEditTest, ReadsAndWritesKeepingEveryOtherByte)
{
    const EditCase &c = GetParam();
    IniDocument doc = IniDocument::fromBytes(c.before);
    // Where the key is absent, the default "<missing>" is the expected value, as in the EmptyFile
    // row.
    EXPECT_EQ(doc.value(c.readSection, c.readKey, "<missing>"), c.readValue);
    doc.setValue(c.section, c.key, c.value);
    // Compares bytes exactly, so any change to the line ends, spacing or encoding of untouched
    // lines fails here.
    EXPECT_EQ(doc.toBytes(), c.after);
    // The document in memory says what its bytes say.
    EXPECT_EQ(IniDocument::fromBytes(doc.toBytes()).value(c.section, c.key, "<missing>"),
              doc.value(c.section, c.key, "<missing>"));
}

// Each new line takes the line end of the line before it: CRLF in NewSectionFollowsCrlf, and LF
// after the unterminated last line. A new key goes after its section's last value, before the
// blank line. Writing the current value keeps the spacing around it. A character that Windows-1252
// lacks is written as a question mark. An empty file gets LF ends. The lambda names each instance
// after its row, so row names must be valid gtest names.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniDocumentEditTest,
    ::testing::Values(
        EditCase{"MixedLineEndsReadPerLine", "[ComPort]\r\nPort=3\nBaudRate=38400\r\n", "ComPort",
                 "Port", "3", "ComPort", "BaudRate", "19200",
                 "[ComPort]\r\nPort=3\nBaudRate=19200\r\n"},
        EditCase{"MixedLineEndsSecondKey", "[ComPort]\r\nPort=3\nBaudRate=38400\r\n", "ComPort",
                 "BaudRate", "38400", "ComPort", "Port", "4",
                 "[ComPort]\r\nPort=4\nBaudRate=38400\r\n"},
        EditCase{"LastLineWithoutEndGetsOneWhenALineFollows", "[ComPort]\nPort=3", "ComPort",
                 "Port", "3", "ComPort", "BaudRate", "1", "[ComPort]\nPort=3\nBaudRate=1\n"},
        EditCase{"Windows1252ReadAndWrittenBack", "[Ruang]\r\nRuang1=Caf\xE9\r\n", "Ruang",
                 "Ruang1", QString::fromUtf8("Café"), "Ruang", "Ruang2",
                 QString::fromUtf8("Ré \u20AC"),
                 "[Ruang]\r\nRuang1=Caf\xE9\r\nRuang2=R\xE9 \x80\r\n"},
        EditCase{"Windows1252LacksTheCharacter", "[Ruang]\nRuang1=\xE9\n", "Ruang", "Ruang1",
                 QString::fromUtf8("é"), "Ruang", "Ruang1", QString::fromUtf8("\u014Bx"),
                 "[Ruang]\nRuang1=?x\n"},
        EditCase{"Utf8StaysUtf8", "[Ruang]\nRuang1=Caf\xC3\xA9\n", "Ruang", "Ruang1",
                 QString::fromUtf8("Café"), "Ruang", "Ruang2", QString::fromUtf8("Ré"),
                 "[Ruang]\nRuang1=Caf\xC3\xA9\nRuang2=R\xC3\xA9\n"},
        EditCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[Delay]\nMp3=1\n", "Delay", "Mp3", "1", "Delay",
                 "Mp3", "2", "\xEF\xBB\xBF[Delay]\nMp3=2\n"},
        EditCase{"UntouchedSpacingAndSameValueKept", "[Delay]\nMp3 = 5 \nCom_TX=300\n", "Delay",
                 "Mp3", "5", "Delay", "Mp3", "5", "[Delay]\nMp3 = 5 \nCom_TX=300\n"},
        EditCase{"OnlyTheChangedLineChanges", "[Delay]\nMp3 = 5 \nCom_TX=300\n", "delay", "com_tx",
                 "300", "Delay", "Com_TX", "250", "[Delay]\nMp3 = 5 \nCom_TX=250\n"},
        EditCase{"NewSectionFollowsCrlf", "[A]\r\nx=1\r\n", "A", "x", "1", "B", "y", "2",
                 "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        EditCase{"NewKeyAfterTheSectionsLastValue", "[A]\nx=1\n\n[B]\ny=2\n", "B", "y", "2", "A",
                 "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        EditCase{"EmptyFile", "", "A", "x", "<missing>", "ComPort", "Port", "1",
                 "[ComPort]\nPort=1\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniDocumentTest, NothingChangedIsNotModified)
{
    IniDocument doc = IniDocument::fromBytes("[Speaker]\r\nVol_1=10\r\n");
    // The names differ only in case and the value is the same, so this counts as no change.
    doc.setValue("speaker", "VOL_1", "10");
    EXPECT_FALSE(doc.isModified());
    doc.setValue("Speaker", "Vol_1", "11");
    EXPECT_TRUE(doc.isModified());
}

// A file read as Windows-1252 whose only bytes that are not UTF-8 are
// overwritten must not pass for UTF-8 at the next read: "\xC3\xA9" would then
// read as "é" instead of the "Ã©" the file held.
TEST(IniDocumentTest, AWindows1252FileThatWouldPassForUtf8KeepsItsText)
{
    // The Ruang2 byte is not valid UTF-8, so the whole file is read as Windows-1252.
    IniDocument doc = IniDocument::fromBytes("[Ruang]\r\nRuang1=\xC3\xA9\r\nRuang2=\xFF\r\n");
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Windows1252);
    doc.setValue("Ruang", "Ruang2", "B");
    const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
    EXPECT_EQ(reread.value("Ruang", "Ruang1", "-"), QString::fromUtf8("\u00C3\u00A9"));
    EXPECT_EQ(reread.value("Ruang", "Ruang2", "-"), QStringLiteral("B"));
    // Once that byte is overwritten, the file is written back as UTF-8. Ruang1's two characters
    // become four bytes, so the next read sees the same text.
    EXPECT_EQ(doc.toBytes(), QByteArray("[Ruang]\r\nRuang1=\xC3\x83\xC2\xA9\r\nRuang2=B\r\n"));

    // While a byte that is not UTF-8 stays, the file stays in Windows-1252.
    IniDocument kept =
        IniDocument::fromBytes("[Ruang]\nRuang1=\xC3\xA9\nRuang2=\xFF\nRuang3=\xE9\n");
    // Ruang3 still holds a byte that is not UTF-8, so the file stays Windows-1252 and Ruang1's
    // bytes are left as they were.
    kept.setValue("Ruang", "Ruang2", "B");
    EXPECT_EQ(kept.toBytes(), QByteArray("[Ruang]\nRuang1=\xC3\xA9\nRuang2=B\nRuang3=\xE9\n"));
}

// Keys added to earlier sections move the later ones down: every later read
// and write must still find its own line, as after a fresh read of the file.
TEST(IniDocumentTest, ABatchOfNewKeysKeepsEveryLaterKeyInItsPlace)
{
    IniDocument doc = IniDocument::fromBytes("[A]\r\na=1\r\n[B]\r\nb=2\r\n[C]\r\nc=3\r\n");
    EXPECT_EQ(doc.value("B", "b", "-"), QStringLiteral("2"));
    const struct
    {
        const char *section;
        const char *key;
        const char *value;
    } edits[] = {{"A", "x", "9"}, {"b", "B", "20"}, {"A", "y", "8"}, {"D", "d", "4"},
                 {"c", "C", "30"}, {"B", "z", "7"}, {"d", "e", "5"}, {"A", "a", "10"}};
    // The edits mix new keys, changed keys, a new section D and names written in other case. After
    // each edit, every key in every section must read the same from the document as from a fresh
    // parse of its bytes.
    for (const auto &e : edits) {
        doc.setValue(QString::fromLatin1(e.section), QString::fromLatin1(e.key),
                     QString::fromLatin1(e.value));
        EXPECT_EQ(doc.value(QString::fromLatin1(e.section), QString::fromLatin1(e.key), "-"),
                  QString::fromLatin1(e.value))
            << e.section << "/" << e.key;
        const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
        for (const char *key : {"a", "b", "c", "x", "y", "z"})
            for (const char *section : {"A", "B", "C", "D"})
                EXPECT_EQ(doc.value(section, key, "-"), reread.value(section, key, "-"))
                    << "after " << e.section << "/" << e.key << ": " << section << "/" << key;
    }
    // New keys sit after their section's last value, in the order they were written. Section D is
    // appended with CRLF ends like the rest of the file.
    EXPECT_EQ(doc.toBytes(), QByteArray("[A]\r\na=10\r\nx=9\r\ny=8\r\n[B]\r\nb=20\r\nz=7\r\n"
                                        "[C]\r\nc=30\r\n[D]\r\nd=4\r\ne=5\r\n"));
}

TEST(Windows1252Test, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    // All 256 byte values, in order.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // The array holds bytes that are not valid UTF-8, so the check is false.
    EXPECT_FALSE(IsValidUtf8(all));
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
    EXPECT_EQ(DecodeWindows1252("\x80\x9F\xE9"), QString::fromUtf8("\u20AC\u0178é"));
}

TEST(Windows1252Test, Utf8Validity)
{
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    // A lead byte cut off at the end of the text is invalid too.
    EXPECT_FALSE(IsValidUtf8("cut \xC3"));
}

/*
 * Checks the program's translation files, reading each .ts file with a small XML reader into one
 * Message per translation element. The first test loads the English and the Qt Indonesian files
 * and lists every entry that still carries a type, is left empty, or has %-placeholders that
 * differ from its source. The second test runs the lupdate tool named by KIV_LUPDATE over a
 * writable copy of the English file, then compares the entries before and after by context and
 * source text.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// One translatable entry as read from the file; its context comes from the nearest name element
// before it.
struct Message
{
    QString context;
    QString source;
    QString type;             // "unfinished", "vanished", "obsolete" or empty
    QStringList translations; // one, or one per numerus form
};

// Walks the XML once, keeping the last context name and the message being built. An entry is added
// only when its translation element is read, so a message without one is never returned. If the
// file cannot be opened, it returns an empty list and sets error; on an XML error it returns what
// it has read so far and sets error.
QList<Message> readTs(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Clears the source and translations so nothing carries over from the previous
            // message.
            current = Message{context, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            current.type = xml.attributes().value(QLatin1String("type")).toString();
            // A numerus message holds its forms as children.
            QStringList forms;
            QString text;
            // readElementText consumes each numerusform through its own end tag, so only the
            // translation's loose text arrives here as characters.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("translation")) &&
                   !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
                else if (xml.isCharacters())
                    text += xml.text();
            }
            // An empty translation element yields one empty string, which the first test reports
            // as empty.
            current.translations = forms.isEmpty() ? QStringList{text} : forms;
            messages << current;
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}

QString sourceDir()
{
    return qEnvironmentVariable("KIV_SOURCE_DIR");
}

QString tsPath()
{
    return sourceDir() + QStringLiteral("/translations/kiv_en.ts");
}

QString describe(const Message &m)
{
    // Key used to compare entries: context MainWindow with source Open gives MainWindow "Open".
    return m.context + QStringLiteral(" \"") + m.source + QLatin1Char('"');
}

// The placeholders a text fills in (%1, %2, %n): a translation that drops one
// loses a file name or a number.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("%(?:\\d+|n)"));
    // Because the result is a set, order and repeats do not count: "%1 and %1" compares equal to
    // "%1".
    QSet<QString> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// The program's English and Qt's Indonesian buttons alike.
TEST(TranslationFileTest, EveryTranslationIsFinishedAndKeepsItsPlaceholders)
{
    QList<Message> messages;
    for (const char *name : {"kiv_en.ts", "qt_id.ts"}) {
        QString error;
        const QList<Message> file =
            readTs(sourceDir() + QStringLiteral("/translations/") + QLatin1String(name), &error);
        // Stops at the first file that cannot be read or holds no entries.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(file.isEmpty()) << name;
        messages << file;
    }
    // Gathers every problem so that one run reports all of them.
    QStringList problems;
    for (const Message &m : messages) {
        if (!m.type.isEmpty())
            problems << m.type + QStringLiteral(": ") + describe(m);
        // Each numerus form is checked on its own against the source's placeholders.
        for (const QString &t : m.translations) {
            if (t.trimmed().isEmpty())
                problems << QStringLiteral("empty: ") + describe(m);
            else if (placeholders(t) != placeholders(m.source))
                problems << QStringLiteral("placeholders differ: ") + describe(m) +
                                QStringLiteral(" -> ") + t;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// lupdate over the program's sources finds exactly the texts the file holds:
// a text added to the code without its English, or an entry whose text left
// the code, fails here.
TEST(TranslationFileTest, TheFileHoldsExactlyTheTextsOfTheSources)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kiv_en.ts"));
    ASSERT_TRUE(QFile::copy(tsPath(), copy));
    // Makes the copy writable by its owner so lupdate can rewrite it even when the original is
    // read-only.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // -no-obsolete removes entries whose text has left the sources, so they drop out of the copy.
    // The @ argument gives lupdate the list file of sources.
    lupdate.start(QStringLiteral(KIV_LUPDATE),
                  {QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                   QStringLiteral("none"), QStringLiteral("-I"),
                   sourceDir() + QStringLiteral("/src"),
                   QStringLiteral("@") + QStringLiteral(KIV_TRANSLATED_SOURCE_LIST),
                   QStringLiteral("-ts"), copy});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(lupdate.readAll());
    ASSERT_EQ(lupdate.exitCode(), 0) << output.toStdString();

    QString error;
    const QList<Message> before = readTs(tsPath(), &error);
    const QList<Message> after = readTs(copy, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QSet<QString> was;
    for (const Message &m : before)
        was << describe(m);
    QSet<QString> is;
    QStringList untranslated;
    for (const Message &m : after) {
        is << describe(m);
        // lupdate marks the entries it adds as unfinished, so these are texts in the code that
        // have no English yet.
        if (m.type == QLatin1String("unfinished"))
            untranslated << describe(m);
    }
    // Keys found only in the copy are new texts; keys found only in the original have left the
    // code.
    const QSet<QString> added = is - was;
    const QSet<QString> gone = was - is;
    EXPECT_TRUE(untranslated.isEmpty()) << "texts in the code without English:\n"
                                        << untranslated.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(added.isEmpty()) << "new texts: "
                                 << QStringList(added.values()).join('\n').toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "texts no longer in the code: "
                                << QStringList(gone.values()).join('\n').toStdString();
}

} // namespace

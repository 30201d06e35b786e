#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace kiv {

// The text of one settings file held in memory, edited value by value and
// turned back into bytes. Lines the caller does not change keep their bytes
// exactly: their encoding, their line end (LF or CR LF, per line, as editors
// leave them mixed) and their spacing. A file that is not valid UTF-8 is read
// as Windows-1252 and its changed lines are written in Windows-1252 again,
// unless the file would then pass for UTF-8: it is written in UTF-8 instead.
//
// Section and key names match without regard to case; values read lose their
// surrounding blanks and stop at IniValueMaxLength characters.
class IniDocument
{
public:
    enum class Encoding { Utf8, Windows1252 };

    IniDocument() = default;
    static IniDocument fromBytes(const QByteArray &bytes);

    QByteArray toBytes() const;
    Encoding encoding() const { return m_encoding; }

    // def when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &def) const;
    // Replaces the value in place, keeping the key's spelling in the file, or
    // adds the key after the last line of its section, or adds the section at
    // the end. Setting the value a key already holds changes nothing.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool isModified() const { return m_modified; }

private:
    struct Line
    {
        QByteArray bytes; // without its line end
        QByteArray end;   // "\n", "\r\n", or empty for a last line without one
        QString text;     // decoded
    };

    QByteArray encode(const QString &text) const;
    template <typename LineBytes> QByteArray joinLines(LineBytes lineBytes) const;
    QString decode(const QByteArray &bytes) const;
    QByteArray newLineEnd() const;
    // Inserts a line and keeps the index in step, so that a batch of new keys
    // in a large file does not re-read the whole file for each one.
    void insertLine(int index, const QString &text);
    int findSection(const QString &section) const;
    // Index of the key's line in the section opened at sectionLine, or -1.
    int findKey(int sectionLine, const QString &key) const;

    void buildIndex() const;
    static QString keyOf(const QString &section, const QString &key);

    QVector<Line> m_lines;
    // First line of each section and of each key in it, by lower-case name;
    // built once, then moved along as lines are inserted, so a batch of edits
    // stays linear.
    mutable QHash<QString, int> m_sectionIndex;
    mutable QHash<QString, int> m_keyIndex;
    mutable bool m_indexValid = false;
    // The line end new lines take, found once: the lines added carry it, so
    // the file's custom cannot change by adding lines.
    mutable QByteArray m_newLineEnd;
    QByteArray m_bom;
    Encoding m_encoding = Encoding::Utf8;
    bool m_modified = false;
};

} // namespace kiv

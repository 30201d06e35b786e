/*
 * Splits a settings file into lines, each keeping its raw bytes, its line end and its decoded
 * text. toBytes joins the raw bytes again, so lines nobody changed come back byte for byte.
 * Lookups go through two hashes, from section and key names to line numbers, built on first use.
 * insertLine shifts those hashes as lines are added, and setValue enters its new lines into them,
 * so a run of edits never rebuilds them.
 */
#include "base/IniDocument.h"

#include "base/IniFile.h"
#include "base/Windows1252.h"

namespace kiv {
namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// ASCII bytes read the same in both encodings, so an ASCII-only result needs no re-encoding.
bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    // Most lines are values: tell them apart without copying them.
    for (const QChar ch : line) {
        // A line is a section header only when nothing but blanks comes before its '['. So
        // "key=[x]" is rejected here without a trimmed copy being made.
        if (ch == QLatin1Char('['))
            break;
        if (!ch.isSpace())
            return {};
    }
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const int close = t.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : t.mid(1, close - 1).trimmed();
}

bool isKeyLine(const QString &line, const QString &key, QString *value = nullptr)
{
    // A line starting with ';' is a comment, even when it holds "key=value".
    if (line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    // The first '=' splits the line, so "a = b=c" gives the value "b=c".
    if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument doc;
    QByteArray body = bytes;
    // The BOM is kept apart, so it is not decoded into the first line, and joinLines puts it back
    // in front.
    if (body.startsWith(Utf8Bom)) {
        doc.m_bom = Utf8Bom;
        body.remove(0, Utf8Bom.size());
    }
    // One encoding serves the whole file: a single invalid UTF-8 sequence makes every line
    // Windows-1252.
    doc.m_encoding = IsValidUtf8(body) ? Encoding::Utf8 : Encoding::Windows1252;
    qsizetype start = 0;
    while (start < body.size()) {
        // Lines are split on LF only; a CR just before it moves into end. A file ending in LF
        // gives no extra empty line, because the loop stops at the body's end.
        const qsizetype lf = body.indexOf('\n', start);
        Line line;
        if (lf < 0) {
            line.bytes = body.mid(start);
            start = body.size();
        } else {
            line.bytes = body.mid(start, lf - start);
            line.end = QByteArrayLiteral("\n");
            if (line.bytes.endsWith('\r')) {
                line.bytes.chop(1);
                line.end = QByteArrayLiteral("\r\n");
            }
            start = lf + 1;
        }
        line.text = doc.decode(line.bytes);
        doc.m_lines.append(line);
    }
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes = joinLines([](const Line &line) { return line.bytes; });
    // A file is read as Windows-1252 only because it is not valid UTF-8. When
    // the values written here replace every byte that made it invalid, the
    // next read would take the rest for UTF-8 and change every other name
    // holding a byte above 0x7F; such a file is written in UTF-8, same text.
    if (m_encoding == Encoding::Windows1252 && !isAscii(bytes) &&
        IsValidUtf8(bytes.mid(m_bom.size())))
        bytes = joinLines([](const Line &line) { return line.text.toUtf8(); });
    return bytes;
}

template <typename LineBytes> QByteArray IniDocument::joinLines(LineBytes lineBytes) const
{
    QByteArray bytes = m_bom;
    for (const Line &line : m_lines) {
        bytes += lineBytes(line);
        bytes += line.end;
    }
    return bytes;
}

QString IniDocument::decode(const QByteArray &bytes) const
{
    return m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

QByteArray IniDocument::encode(const QString &text) const
{
    return m_encoding == Encoding::Utf8 ? text.toUtf8() : EncodeWindows1252(text);
}

// New lines follow the file's custom: CR LF when most of its lines end so.
QByteArray IniDocument::newLineEnd() const
{
    if (!m_newLineEnd.isEmpty())
        return m_newLineEnd;
    int crlf = 0;
    int lf = 0;
    for (const Line &line : m_lines) {
        if (line.end == "\r\n")
            ++crlf;
        else if (line.end == "\n")
            ++lf;
    }
    // A tie, including a file with no line ends at all, gives LF.
    m_newLineEnd = crlf > lf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    return m_newLineEnd;
}

void IniDocument::insertLine(int index, const QString &text)
{
    const QByteArray end = newLineEnd();
    // A file written here always ends its last line, as Windows writes it.
    if (index > 0 && m_lines[index - 1].end.isEmpty())
        m_lines[index - 1].end = end;
    const QByteArray bytes = encode(text);
    // text is decoded back from the encoded bytes, so it matches what a later read of the file
    // gives.
    m_lines.insert(index, Line{bytes, end, decode(bytes)});
    // An index not yet built is built later from the lines as they are then, so there is nothing
    // to shift.
    if (!m_indexValid)
        return;
    for (int &line : m_sectionIndex)
        if (line >= index)
            ++line;
    for (int &line : m_keyIndex)
        if (line >= index)
            ++line;
}

QString IniDocument::keyOf(const QString &section, const QString &key)
{
    // Section and key are lower-cased and joined by U+001F, so one hash holds the keys of every
    // section.
    return section.toLower() + QChar(0x1F) + key.trimmed().toLower();
}

void IniDocument::buildIndex() const
{
    m_sectionIndex.clear();
    m_keyIndex.clear();
    QString section;
    bool firstOfItsName = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &text = m_lines[i].text;
        const QString name = sectionName(text);
        if (!name.isNull()) {
            section = name.toLower();
            // Windows reads the first section of a name; so does this.
            firstOfItsName = !m_sectionIndex.contains(section);
            if (firstOfItsName)
                m_sectionIndex.insert(section, i);
            continue;
        }
        // Only the first header of a name and the first line of a key count. With "[A] x=1 [A] x=2
        // y=3", A/x reads 1 and A/y is missing.
        if (!firstOfItsName || text.trimmed().startsWith(QLatin1Char(';')))
            continue;
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = keyOf(section, text.left(eq));
        if (!m_keyIndex.contains(key))
            m_keyIndex.insert(key, i);
    }
    m_indexValid = true;
}

int IniDocument::findSection(const QString &section) const
{
    if (!m_indexValid)
        buildIndex();
    return m_sectionIndex.value(section.trimmed().toLower(), -1);
}

int IniDocument::findKey(int sectionLine, const QString &key) const
{
    if (!m_indexValid)
        buildIndex();
    // The section's name is read back from its header line, because the key index is keyed by
    // name, not by line.
    const QString section = sectionName(m_lines[sectionLine].text);
    return m_keyIndex.value(keyOf(section, key), -1);
}

QString IniDocument::value(const QString &section, const QString &key, const QString &def) const
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return def;
    const int keyLine = findKey(sectionLine, key);
    QString text;
    // isKeyLine checks the indexed line once more and pulls out its trimmed value.
    if (keyLine < 0 || !isKeyLine(m_lines[keyLine].text, key, &text))
        return def;
    return text.left(IniValueMaxLength);
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0) {
        // A new section goes at the end, after the file's last line, and insertLine ends that line
        // if it had no line end.
        const int newSection = int(m_lines.size());
        insertLine(newSection, QLatin1Char('[') + section + QLatin1Char(']'));
        insertLine(newSection + 1, key + QLatin1Char('=') + value);
        // Lines appended at the end shift nothing, so the new entries are added by hand, under the
        // name as sectionName reads it back.
        if (m_indexValid) {
            m_sectionIndex.insert(sectionName(m_lines[newSection].text).toLower(), newSection);
            m_keyIndex.insert(keyOf(sectionName(m_lines[newSection].text), key), newSection + 1);
        }
        m_modified = true;
        return;
    }
    const int keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        Line &line = m_lines[keyLine];
        QString old;
        isKeyLine(line.text, key, &old);
        if (old == value)
            return; // the bytes stay as they are, spacing included
        // The key keeps its spelling but loses the spacing around '=': "Name = a" set to "b"
        // becomes "Name=b".
        const QString text = line.text.left(line.text.indexOf(QLatin1Char('='))).trimmed() +
                             QLatin1Char('=') + value;
        line.bytes = encode(text);
        line.text = decode(line.bytes);
        m_modified = true;
        return;
    }
    // The new key goes after the section's last non-blank line, so the blank lines before the next
    // header stay below it.
    int lastContent = sectionLine;
    for (int i = sectionLine + 1; i < m_lines.size() && sectionName(m_lines[i].text).isNull(); ++i)
        if (!m_lines[i].text.trimmed().isEmpty())
            lastContent = i;
    insertLine(lastContent + 1, key + QLatin1Char('=') + value);
    if (m_indexValid)
        m_keyIndex.insert(keyOf(sectionName(m_lines[sectionLine].text), key), lastContent + 1);
    m_modified = true;
}

} // namespace kiv

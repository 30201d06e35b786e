#include "announce/SoundListBuilder.h"

#include "announce/MessageSql.h"
#include "announce/SoundList.h"
#include "base/Clock.h"

namespace kiv {

namespace {

const QString SfileField = QStringLiteral("sfile");

// Restores the cursor also when reading the rows fails, so an error does not
// leave the hourglass standing over the window.
class BusyScope
{
public:
    explicit BusyScope(const SoundListBuilder::BusyCursor &hook) : m_hook(hook)
    {
        if (m_hook)
            m_hook(true);
    }
    ~BusyScope()
    {
        if (m_hook)
            m_hook(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    const SoundListBuilder::BusyCursor &m_hook;
};

// Upper case for ASCII letters only, and blanks and control characters cut
// from both ends.
QString NormaliseToken(const QString &stx)
{
    int begin = 0;
    int end = stx.size();
    while (begin < end && stx.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && stx.at(end - 1).unicode() <= 0x20)
        --end;
    QString s = stx.mid(begin, end - begin);
    for (QChar &c : s) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return s;
}

} // namespace

SoundListBuilder::SoundListBuilder(MessageDatabase &database, SoundList &soundList,
                                   const Clock &clock)
    : m_database(database), m_soundList(soundList), m_clock(clock)
{
}

void SoundListBuilder::Msg_OpenQuery(const QString &sql)
{
    m_myZQ.setSql(sql);
    m_myZQ.open(m_database);
}

int SoundListBuilder::GreetingCode(TimeOfDay t)
{
    int code = 0;
    if (CompareTimeOfDay(t, TimeOfDay::fromHms(0, 0)) == TimeOrder::Later)
        code = 201;
    if (CompareTimeOfDay(t, TimeOfDay::fromHms(11, 50)) == TimeOrder::Later)
        code = 202;
    if (CompareTimeOfDay(t, TimeOfDay::fromHms(14, 50)) == TimeOrder::Later)
        code = 203;
    if (CompareTimeOfDay(t, TimeOfDay::fromHms(18, 0)) == TimeOrder::Later)
        code = 204;
    return code;
}

void SoundListBuilder::Msg_SoundGetList(int WktKd, int id)
{
    m_soundList.clear();
    Msg_OpenQuery(Msg_BuildSql(WktKd, id));

    BusyScope busy(m_busyCursor);
    const int n = m_myZQ.recordCount();
    m_myZQ.first();
    for (int i = 0; i < n; ++i) {
        const QString entry = m_myZQ.text(SfileField);
        if (!entry.isEmpty()) {
            if (entry.contains(QLatin1Char('<')))
                Msg_SoundScript(entry);
            else
                m_soundList.append(entry);
        }
        m_myZQ.next();
    }
}

void SoundListBuilder::Msg_SoundScript(const QString &stx)
{
    const QString s = NormaliseToken(stx);
    if (!s.startsWith(QLatin1Char('<')))
        return;

    int code = 0;
    if (s.startsWith(QStringLiteral("<SAPA_WAKTU>")))
        code = GreetingCode(TimeOfDay::fromQTime(m_clock.now().time()));

    m_myZQ2.close();
    m_myZQ2.setSql(Msg_BuildSql(code, 0));
    m_myZQ2.open(m_database);

    // A token inside a greeting message is not expanded again: it becomes a
    // line that names no file and is skipped when the list is played.
    const int n = m_myZQ2.recordCount();
    m_myZQ2.first();
    for (int i = 0; i < n; ++i) {
        const QString entry = m_myZQ2.text(SfileField);
        if (!entry.isEmpty())
            m_soundList.append(entry);
        m_myZQ2.next();
    }
}

} // namespace kiv

/*
 * Keeps the sound lines behind one mutex: each change updates the list under the lock and then
 * emits linesChanged with a whole copy, and each read returns a whole value.
 */
#include "announce/SoundList.h"

namespace kiv {

SoundList::SoundList(QObject *parent) : QObject(parent) {}

void SoundList::clear()
{
    setLines(QStringList());
}

void SoundList::append(const QString &line)
{
    QStringList copy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.append(line);
        copy = m_lines;
    }
    // Emitted after the lock is released, so a directly connected slot that reads the list back
    // cannot block on the mutex.
    emit linesChanged(copy);
}

void SoundList::setLines(const QStringList &lines)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines = lines;
    }
    emit linesChanged(lines);
}

int SoundList::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
}

QString SoundList::line(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.value(index);
}

QStringList SoundList::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

} // namespace kiv

#pragma once

#include <QObject>
#include <QStringList>

#include <mutex>

namespace kiv {

// The sound list: ordered lines, each the name of a sound file relative to the
// sound folder, kept exactly as the store holds them. It is filled and played
// on the worker and on the user-interface thread, so every read takes a whole
// value; the window mirrors it in its memo through linesChanged.
class SoundList : public QObject
{
    Q_OBJECT
public:
    explicit SoundList(QObject *parent = nullptr);

    void clear();
    void append(const QString &line);
    // The operator edited the memo.
    void setLines(const QStringList &lines);

    int count() const;
    QString line(int index) const;
    QStringList lines() const;

signals:
    // Emitted on the thread that changed the list; connect queued to a widget.
    void linesChanged(const QStringList &lines);

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace kiv

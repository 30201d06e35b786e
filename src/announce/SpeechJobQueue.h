#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QProcess;

namespace kiv {

struct SpeechQueueLimits
{
    int running = 2;
    int waiting = 16;
    int timeoutMs = 30000;                       // one synthesis, then it is killed
    qsizetype maxOutputBytes = 64 * 1024 * 1024; // far above 1000 characters of speech
};

// Texts waiting to be spoken, with a bound on both the syntheses that run at
// once and the texts that wait. Each text is spoken by its own espeak-ng
// process: the library keeps one voice and one output per process, so two
// syntheses at once need two processes, and whatever a synthesis allocated
// goes back to the system when its process ends. Lives on one thread with an
// event loop; every call and every callback is on that thread.
class SpeechJobQueue : public QObject
{
    Q_OBJECT

public:
    using Limits = SpeechQueueLimits;

    struct Result
    {
        enum Outcome { Spoken, NoVoice, Failed } outcome = Failed;
        QByteArray wav;
    };
    using Done = std::function<void(Result)>;

    // program is the espeak-ng executable (by name on PATH, or a path).
    explicit SpeechJobQueue(QString program = QStringLiteral("espeak-ng"), Limits limits = {},
                            QObject *parent = nullptr);
    ~SpeechJobQueue() override;

    // Queues the text; done is called once, later, unless `owner` is gone by
    // then (its job is dropped, or its process killed). Returns false, and
    // never calls done, when the queue is full.
    bool submit(const QString &text, const QString &voice, QObject *owner, Done done);

    // Drops the waiting jobs of owner and kills its running ones; their done
    // is never called.
    void cancel(QObject *owner);

    int running() const { return int(m_running.size()); }
    int waiting() const { return int(m_waiting.size()); }
    // The most syntheses that ran at once since the queue was made.
    int peakRunning() const { return m_peakRunning; }

private:
    struct Job
    {
        QString text;
        QStringList voices; // tried in order: the whole tag, then its language
        QPointer<QObject> owner;
        Done done;
        QProcess *process = nullptr;
        QByteArray output;
    };

    void startWaiting();
    void start(std::shared_ptr<Job> job);
    void finish(const std::shared_ptr<Job> &job, Result result);
    void run(const std::shared_ptr<Job> &job);

    QString m_program;
    Limits m_limits;
    std::deque<std::shared_ptr<Job>> m_waiting;
    std::deque<std::shared_ptr<Job>> m_running;
    int m_peakRunning = 0;
};

} // namespace kiv

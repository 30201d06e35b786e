/*
 * Runs each queued text through its own espeak-ng process, with at most limits.running at once and
 * the rest waiting in order. submit queues a job and calls startWaiting, which moves waiting jobs
 * whose owner still exists into running. run starts the process, writes the text to its standard
 * input and collects its output. The finished handler either retries with the language-only voice
 * or calls finish, which frees the slot, calls done while the owner lives and starts the next
 * waiting job. A process is killed on timeout, on too much output, on cancel and when the queue is
 * destroyed.
 */
#include "announce/SpeechJobQueue.h"

#include "announce/SpeechSynthesizer.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace kiv {

SpeechJobQueue::SpeechJobQueue(QString program, Limits limits, QObject *parent)
    : QObject(parent), m_program(std::move(program)), m_limits(limits)
{
}

SpeechJobQueue::~SpeechJobQueue()
{
    for (const auto &job : m_running) {
        if (job->process) {
            job->process->disconnect(this);
            job->process->kill();
        }
    }
}

bool SpeechJobQueue::submit(const QString &text, const QString &voice, QObject *owner, Done done)
{
    // Refused only when both the running slots and the waiting list are full; while a running slot
    // is free, the job is queued and started at once.
    if (int(m_running.size()) >= m_limits.running && int(m_waiting.size()) >= m_limits.waiting)
        return false;

    auto job = std::make_shared<Job>();
    job->text = text;
    // An invalid tag gives an empty name, which stays the only voice; "id-ID" gives "id-id" then
    // "id", and a tag without a dash gives one voice.
    const QString whole = SpeechSynthesizer::voiceNameFor(voice);
    const QString language = whole.section(QLatin1Char('-'), 0, 0);
    job->voices << whole;
    if (language != whole)
        job->voices << language;
    job->owner = owner;
    job->done = std::move(done);
    m_waiting.push_back(std::move(job));
    startWaiting();
    return true;
}

void SpeechJobQueue::cancel(QObject *owner)
{
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [owner](const auto &job) { return job->owner == owner; }),
                    m_waiting.end());
    for (const auto &job : m_running) {
        if (job->owner == owner) {
            // Clearing owner stops the finished handler from retrying another voice, and clearing
            // done means finish reports nothing.
            job->owner = nullptr;
            job->done = nullptr;
            if (job->process)
                job->process->kill(); // finished() frees the slot
        }
    }
}

void SpeechJobQueue::startWaiting()
{
    while (int(m_running.size()) < m_limits.running && !m_waiting.empty()) {
        std::shared_ptr<Job> job = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!job->owner)
            continue; // nobody waits for it any more
        start(std::move(job));
    }
}

void SpeechJobQueue::start(std::shared_ptr<Job> job)
{
    m_running.push_back(job);
    m_peakRunning = std::max(m_peakRunning, int(m_running.size()));
    run(job);
}

void SpeechJobQueue::run(const std::shared_ptr<Job> &job)
{
    // Parented to the queue, so a process still alive goes with it, after the destructor has
    // killed it.
    auto *process = new QProcess(this);
    job->process = process;
    job->output.clear();
    process->setProgram(m_program);
    // The text goes through standard input, never the command line, so no text
    // can be taken for an option; -b 1: the input is UTF-8.
    process->setArguments({QStringLiteral("-v"), job->voices.front(), QStringLiteral("-b"),
                           QStringLiteral("1"), QStringLiteral("--stdin"),
                           QStringLiteral("--stdout")});
    process->setStandardErrorFile(QProcess::nullDevice());

    connect(process, &QProcess::readyReadStandardOutput, this, [this, job, process] {
        job->output += process->readAllStandardOutput();
        // The kill ends the process; the finished handler then sees output over the limit and
        // reports Failed.
        if (job->output.size() > m_limits.maxOutputBytes)
            process->kill();
    });
    connect(process, &QProcess::errorOccurred, this,
            [this, job, process](QProcess::ProcessError e) {
                // A process that fails to start sends no finished signal, so this is its only way
                // to finish; the comparison ignores a process a retry has replaced.
                if (e == QProcess::FailedToStart && job->process == process)
                    finish(job, {Result::Failed, {}});
            });
    connect(process, &QProcess::finished, this,
            [this, job, process](int exitCode, QProcess::ExitStatus status) {
                // A retry has already put a new process on this job, so a late signal from the old
                // one is dropped.
                if (job->process != process)
                    return;
                job->output += process->readAllStandardOutput();
                const bool ran = status == QProcess::NormalExit;
                if (ran && exitCode == 0 && job->output.size() <= m_limits.maxOutputBytes) {
                    if (std::optional<QByteArray> wav =
                            SpeechSynthesizer::wavFromStreamedWav(job->output))
                        return finish(job, {Result::Spoken, std::move(*wav)});
                    return finish(job, {Result::Failed, {}});
                }
                // espeak-ng ends with 1 when it has no such voice: the language
                // alone may have one ("id" for "id-id").
                if (ran && exitCode == 1 && job->owner && job->voices.size() > 1) {
                    // The job stays in m_running during the retry, so it keeps its slot, and the
                    // new process starts on the next voice.
                    job->voices.removeFirst();
                    job->process = nullptr;
                    process->deleteLater();
                    return run(job);
                }
                // Exit code 1 on the last voice means NoVoice; a crash, a kill by the timeout, the
                // output limit or cancel, or any other code means Failed.
                finish(job, {ran && exitCode == 1 ? Result::NoVoice : Result::Failed, {}});
            });
    // The timer's context is the process, so no kill fires once the process has been deleted.
    QTimer::singleShot(m_limits.timeoutMs, process, &QProcess::kill);

    process->start(QIODevice::ReadWrite);
    process->write(job->text.toUtf8());
    // Closing the write channel ends standard input, which --stdin reads to its end.
    process->closeWriteChannel();
}

void SpeechJobQueue::finish(const std::shared_ptr<Job> &job, Result result)
{
    // Disconnecting first means no later signal from this process can finish the job a second
    // time.
    if (job->process) {
        job->process->disconnect(this);
        job->process->deleteLater();
        job->process = nullptr;
    }
    m_running.erase(std::remove(m_running.begin(), m_running.end(), job), m_running.end());
    job->output.clear();
    // done is moved out so it runs at most once, and the freed slot is filled only after it
    // returns.
    Done done = std::move(job->done);
    if (done && job->owner)
        done(std::move(result));
    startWaiting();
}

} // namespace kiv

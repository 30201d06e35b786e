#include "automatic/UnattendedStart.h"

#include "base/ErrorBox.h"

#include <QCoreApplication>
#include <QStringList>

namespace kiv {

namespace {

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::UnattendedStart)
};

// While the port opens by itself, what would come up as a message box (the
// baud rate warning, a settings file that cannot be written) is kept for the
// report instead: a modal box would hold the start until someone clicks it.
class BoxesToReport
{
public:
    explicit BoxesToReport(QStringList &lines)
        : m_box(SetErrorBoxHandler([&lines](const QString &text) { lines << text; })),
          m_exception(SetExceptionHandler([&lines](const QString &text) { lines << text; }))
    {
    }
    ~BoxesToReport()
    {
        SetErrorBoxHandler(m_box);
        SetExceptionHandler(m_exception);
    }
    BoxesToReport(const BoxesToReport &) = delete;
    BoxesToReport &operator=(const BoxesToReport &) = delete;

private:
    MessageHandler m_box;
    MessageHandler m_exception;
};

} // namespace

QString UnattendedStart::NotListedText()
{
    return Texts::tr("Mulai tanpa operator: port serial di pengaturan tidak ada di komputer "
                     "ini; port tidak dibuka");
}

QString UnattendedStart::NotStartedText()
{
    return Texts::tr("Mulai tanpa operator: mode otomatis TIDAK dijalankan karena port tidak "
                     "terbuka, dan tanpa port tidak ada zona yang dapat dinyalakan. Buka port "
                     "di halaman Konfigurasi, lalu tekan Start");
}

UnattendedStart::Outcome UnattendedStart::run(bool openPort, bool start, const Steps &steps)
{
    if (!openPort && !start)
        return Outcome::NothingAsked;
    QStringList lines;
    if (openPort && !steps.linkOpen()) {
        if (!steps.portListed()) {
            lines << NotListedText();
        } else {
            // A port that will not open reports why through its own path.
            QStringList boxes;
            {
                BoxesToReport redirect(boxes);
                steps.openPort();
            }
            for (const QString &text : boxes)
                lines << Texts::tr("Mulai tanpa operator: %1").arg(text);
        }
    }
    const bool open = steps.linkOpen();
    Outcome outcome = Outcome::Started;
    if (!start)
        outcome = open ? Outcome::PortOpened : Outcome::PortNotOpened;
    else if (!open)
        outcome = Outcome::NotStartedNoPort;
    if (outcome == Outcome::NotStartedNoPort)
        lines << NotStartedText();
    else if (outcome == Outcome::Started)
        steps.startAutomatic();
    // After the start: it begins the Log page afresh.
    for (const QString &line : lines)
        steps.report(line);
    return outcome;
}

} // namespace kiv

#include "automatic/UnattendedStart.h"

#include "base/ErrorBox.h"

#include <QStringList>

namespace kiv {

namespace {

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
    return QStringLiteral("Unattended start: the serial port of the settings is not on this "
                          "computer; the port was not opened");
}

QString UnattendedStart::NotStartedText()
{
    return QStringLiteral("Unattended start: automatic mode was NOT started because the port is "
                          "not open, and without it no zone can be switched. Open the port on "
                          "the Konfigurasi page, then press Start");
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
                lines << QStringLiteral("Unattended start: ") + text;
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

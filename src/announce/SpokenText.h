#pragma once

#include "announce/Announcer.h"
#include "announce/BrowserLauncher.h"
#include "base/Clock.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kiv {

// Where spoken text is fetched from and which browser program the third
// browser choice starts; both come from the settings file.
struct TtsSettings
{
    static constexpr const char *Section = "TTS";
    static constexpr const char *HostKey = "Host";
    static constexpr const char *BrowserKey = "Browser";
    // The program's own endpoint (TtsEndpoint::DefaultPort).
    static constexpr const char *DefaultHost = "http://127.0.0.1:59125";
    // Debian's alternative for "the installed web browser".
    static constexpr const char *DefaultBrowser = "x-www-browser";

    QString host = QString::fromLatin1(DefaultHost);
    QString browserProgram = QString::fromLatin1(DefaultBrowser);

    // Reads both keys from the settings file (relative to SettingsFolder(), or absolute).
    static TtsSettings read(const QString &settingsFile);
};

// The items of the radio group Brw_rg_Browser, by index.
enum class BrowserChoice : int { Default = 0, EdgeWin10 = 1, IExplorer = 2 };
QStringList browserChoiceLabels(); // "Default", "Edge Win10", "IExplorer"

// Speaks a text by handing the address of a web text-to-speech service to a
// browser. It neither switches zones nor waits for the speech.
class SpokenText
{
public:
    // The operator's text as a request of the announcer, in two halves. The
    // wait runs in the request's turn, on the announcer's thread: the
    // automatic volume, then the delay before the launch, which a cancel (Esc)
    // cuts short; it returns false then. The launch follows on the window's
    // thread, where the desktop's address opener belongs, and only after a
    // wait that ran to its end; it throws Error when no browser started.
    struct Announcement
    {
        Announcer::Work wait;
        std::function<void()> launch;
    };

    // autoAdjust is Vol_AutoAjust; the clock does the wait before launching.
    SpokenText(std::function<void()> autoAdjust, Clock &clock, BrowserLauncher &launcher,
               TtsSettings settings = {});

    void setSettings(const TtsSettings &settings) { m_settings = settings; }
    // Called with the host setting just before an address is formed (only
    // for a text that is spoken); gives the host to use. The program's own
    // endpoint starts here (LocalTtsService::serve).
    void setHostResolver(std::function<QString(const QString &host)> resolver)
    {
        m_hostResolver = std::move(resolver);
    }
    const TtsSettings &settings() const { return m_settings; }

    // dly: milliseconds to wait before launching; browserIndex: the selected
    // index of Brw_rg_Browser (-1 when none is selected). The host is
    // resolved here, on the caller's thread (the program's own endpoint is
    // an object of that thread).
    Announcement announcement(int dly, const QString &msg, int browserIndex);
    // The announcement's two halves at once, on the caller's thread. When no
    // browser could be started, throws Error with launchFailureText: the
    // operator must not take silence for an announcement.
    void Msg_Umumkan(int dly, const QString &msg, int browserIndex);

    // What the operator is told when the launch for browserIndex failed,
    // naming the setting that chooses the browser program.
    QString launchFailureText(int browserIndex) const;

    // The text as the value of q: blank, comma, full stop and question mark
    // become "+", every other character outside the unreserved set is
    // percent-encoded as UTF-8, so no message can change the query.
    static QString queryText(const QString &msg);
    // host + "/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=" + queryText(msg)
    static QString address(const QString &host, const QString &msg);

private:
    // Opens url as browserIndex says; false when nothing could be started.
    bool launch(const QString &url, int browserIndex) const;

    std::function<void()> m_autoAdjust;
    Clock &m_clock;
    BrowserLauncher &m_launcher;
    TtsSettings m_settings;
    std::function<QString(const QString &)> m_hostResolver;
};

} // namespace kiv

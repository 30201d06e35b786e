/*
 * Turns announcement text into a text-to-speech web address and opens it in the chosen browser
 * after a delay. TtsSettings::read takes the host and the browser program from the settings file.
 * announcement builds the address once and returns two steps: wait sets the volume and then sleeps
 * with cancellation, and launch opens the address or throws Error with a message naming the
 * setting to change. Msg_Umumkan runs both steps in order.
 */
#include "announce/SpokenText.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include <QCoreApplication>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct SpokenTextTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::SpokenText)
};

} // namespace

namespace {

const QString EdgeProtocol = QStringLiteral("microsoft-edge:");
const QString TtsPathAndQuery = QStringLiteral("/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=");

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '~';
}

} // namespace

TtsSettings TtsSettings::read(const QString &settingsFile)
{
    TtsSettings s;
    s.host = Ini_ReadString(settingsFile, QLatin1String(Section), QLatin1String(HostKey),
                            QLatin1String(DefaultHost));
    s.browserProgram = Ini_ReadString(settingsFile, QLatin1String(Section),
                                      QLatin1String(BrowserKey), QLatin1String(DefaultBrowser));
    return s;
}

QStringList browserChoiceLabels()
{
    return {QStringLiteral("Default"), QStringLiteral("Edge Win10"), QStringLiteral("IExplorer")};
}

SpokenText::SpokenText(std::function<void()> autoAdjust, Clock &clock, BrowserLauncher &launcher,
                       TtsSettings settings)
    : m_autoAdjust(std::move(autoAdjust)), m_clock(clock), m_launcher(launcher),
      m_settings(std::move(settings))
{
}

QString SpokenText::queryText(const QString &msg)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = msg.toUtf8();
    QString out;
    // Three characters per byte is the longest result, when every byte is percent-encoded.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // A space, comma, full stop or question mark each becomes '+', so the service gets only
        // word breaks from them.
        if (c == ' ' || c == ',' || c == '.' || c == '?') {
            out += QLatin1Char('+');
        } else if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else {
            // Every other UTF-8 byte is percent-encoded in upper-case hex: "é" is bytes C3 A9,
            // which give "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return out;
}

QString SpokenText::address(const QString &host, const QString &msg)
{
    QString base = host.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + TtsPathAndQuery + queryText(msg);
}

SpokenText::Announcement SpokenText::announcement(int dly, const QString &msg, int browserIndex)
{
    Announcement speech;
    // An empty text still sets the volume, as every announcement does, and
    // then opens nothing.
    const QString url =
        msg.isEmpty()
            ? QString()
            : address(m_hostResolver ? m_hostResolver(m_settings.host) : m_settings.host, msg);
    speech.wait = [this, dly, url](Interrupt &cancel) {
        if (m_autoAdjust)
            m_autoAdjust();
        // With no address it returns true at once, without sleeping; launch then has nothing to
        // open.
        return url.isEmpty() || m_clock.sleep(dly, &cancel);
    };
    speech.launch = [this, url, browserIndex] {
        if (!url.isEmpty() && !launch(url, browserIndex))
            throw Error(launchFailureText(browserIndex));
    };
    return speech;
}

void SpokenText::Msg_Umumkan(int dly, const QString &msg, int browserIndex)
{
    const Announcement speech = announcement(dly, msg, browserIndex);
    // No one raises this Interrupt, so nothing cancels the delay.
    Interrupt never;
    if (speech.wait(never))
        speech.launch();
}

bool SpokenText::launch(const QString &url, int browserIndex) const
{
    switch (browserIndex) {
    case static_cast<int>(BrowserChoice::Default):
        return m_launcher.openUrl(url);
    case static_cast<int>(BrowserChoice::EdgeWin10):
        return m_launcher.openUrl(EdgeProtocol + url);
    case static_cast<int>(BrowserChoice::IExplorer):
        return m_launcher.startProgram(m_settings.browserProgram, {url});
    default:
        return true; // no browser chosen: nothing to open, and nothing failed
    }
}

QString SpokenText::launchFailureText(int browserIndex) const
{
    // Names the key, the section and the settings file, so the operator knows where to write a
    // browser name.
    const QString setting = SpokenTextTexts::tr("\"%1\" di bagian [%2] berkas %3")
                                .arg(QString::fromLatin1(TtsSettings::BrowserKey),
                                     QString::fromLatin1(TtsSettings::Section), IniName());
    if (browserIndex == static_cast<int>(BrowserChoice::IExplorer))
        return SpokenTextTexts::tr(
                   "Program peramban \"%1\" tidak dapat dijalankan, jadi tidak ada yang "
                   "diucapkan. Tulis nama peramban yang terpasang pada pengaturan %2.")
            .arg(m_settings.browserProgram, setting);
    // Edge is opened through its own protocol prefix, so its failure text names that prefix; the
    // default browser's failure names web addresses in general.
    const QString scheme = browserIndex == static_cast<int>(BrowserChoice::EdgeWin10)
                               ? QStringLiteral("microsoft-edge:")
                               : QStringLiteral("web");
    return SpokenTextTexts::tr(
               "Tidak ada program di komputer ini yang membuka alamat %1, jadi tidak "
               "ada yang diucapkan. Pilih \"IExplorer\" di halaman Misc dan tulis "
               "nama peramban pada pengaturan %2.")
        .arg(scheme, setting);
}

} // namespace kiv

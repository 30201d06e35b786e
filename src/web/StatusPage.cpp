/*
 * Renders the status page and the token page as complete HTML on the server. Every program text
 * goes through Qt translation under the kiv::StatusPage context, and every value from the snapshot
 * is HTML-escaped. render() fills one template from helpers for the zones, the rooms and the
 * journal. textsBlock() hands the same translated words to the page's script as a JSON data block.
 * milestoneName() and countdown() are shared by the room markup, and the milestone names also
 * reach the script.
 */
#include "web/StatusPage.h"

#include "base/ZoneCount.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct Texts
{
    // This gives Texts a static tr() in the context kiv::StatusPage, the same context the
    // QT_TRANSLATE_NOOP entries in milestoneName use, so one translation serves both.
    Q_DECLARE_TR_FUNCTIONS(kiv::StatusPage)
};

// The page's language as the browser is told it (its hyphenation, its
// reader's voice): the program's.
QString pageLanguage()
{
    // The source text "id" is itself translated. The note asks translators for a language code,
    // which ends up in the lang attribute of both pages.
    return Texts::tr("id", "the page's language code");
}

QString esc(const QString &text)
{
    // toHtmlEscaped also escapes the double quote, so a value can go into element text and into
    // the double-quoted attributes of the templates alike.
    return text.toHtmlEscaped();
}

QString hm(const QTime &t)
{
    // The page shows "--:--" for a missing time, where the JSON sends "".
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--");
}

// Every text the script shows, from the same translations as the page.
QString textsBlock()
{
    QJsonObject t;
    t.insert(QStringLiteral("on"), Texts::tr("nyala"));
    t.insert(QStringLiteral("off"), Texts::tr("mati"));
    t.insert(QStringLiteral("unknown"), Texts::tr("tidak diketahui"));
    t.insert(QStringLiteral("zonesUnknown"),
             Texts::tr("Status zona tidak diketahui: port tertutup atau belum ada laporan."));
    t.insert(QStringLiteral("automaticOn"), Texts::tr("Aktif"));
    t.insert(QStringLiteral("automaticOff"), Texts::tr("Mati"));
    t.insert(QStringLiteral("portOpen"), Texts::tr("terbuka"));
    t.insert(QStringLiteral("portClosed"), Texts::tr("tertutup"));
    t.insert(QStringLiteral("room"), Texts::tr("Ruang"));
    t.insert(QStringLiteral("start"), Texts::tr("Mulai"));
    t.insert(QStringLiteral("duration"), Texts::tr("Durasi"));
    t.insert(QStringLiteral("minutes"), Texts::tr("menit"));
    t.insert(QStringLiteral("next"), Texts::tr("Berikutnya"));
    t.insert(QStringLiteral("none"), Texts::tr("tidak ada"));
    t.insert(QStringLiteral("inactive"), Texts::tr("tanpa pengumuman"));
    // The time left until a milestone, "15:10 lagi".
    t.insert(QStringLiteral("remaining"), Texts::tr("%1 lagi"));
    t.insert(QStringLiteral("noJournal"), Texts::tr("Belum ada catatan hari ini."));
    t.insert(QStringLiteral("noRooms"), Texts::tr("Belum ada ruang."));
    t.insert(QStringLiteral("live"), Texts::tr("Langsung"));
    t.insert(QStringLiteral("reconnecting"), Texts::tr("Menyambung ulang…"));
    QJsonObject names;
    // These are the same six codes as milestoneName's table, so the script names milestones with
    // the same translated words as the server.
    for (const char *code : {"99", "100", "120", "150", "160", "190"})
        names.insert(QLatin1String(code), StatusPage::milestoneName(QLatin1String(code)));
    t.insert(QStringLiteral("milestones"), names);
    // A data block is never run, but "</script" inside it would end it.
    return QString::fromUtf8(QJsonDocument(t).toJson(QJsonDocument::Compact))
        .replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
}

QString zonesHtml(const StatusSnapshot &s)
{
    QString out = QStringLiteral("<ol id=\"zones\" class=\"zones\">");
    // There are always ZoneCount items, numbered from 1. With an empty zonesOn, zoneOn returns
    // nullopt for each one and every item shows as unknown.
    for (int n = 1; n <= ZoneCount; ++n) {
        const std::optional<bool> on = s.zoneOn(n);
        const QString cls = !on   ? QStringLiteral("unknown")
                            : *on ? QStringLiteral("on")
                                  : QStringLiteral("off");
        const QString word = !on   ? Texts::tr("tidak diketahui")
                             : *on ? Texts::tr("nyala")
                                   : Texts::tr("mati");
        out += QStringLiteral("<li class=\"zone %1\" data-zone=\"%2\"><span class=\"n\">%2</span>"
                              "<span class=\"s\">%3</span></li>")
                   .arg(cls)
                   .arg(n)
                   .arg(esc(word));
    }
    // The note is shown only while no zone state is known. Once zonesOn has entries it gets the
    // hidden attribute, but it stays in the page.
    out += QStringLiteral("</ol><p id=\"zones-note\" class=\"note\"%1>%2</p>")
               .arg(s.zonesOn.isEmpty() ? QString() : QStringLiteral(" hidden"),
                    esc(Texts::tr(
                        "Status zona tidak diketahui: port tertutup atau belum ada laporan.")));
    return out;
}

QString roomHtml(const StatusSnapshot &s, const StatusSnapshot::Room &r)
{
    QString next;
    if (r.next) {
        // countdown returns "" for a milestone already passed, which leaves the countdown span
        // empty but keeps the name and time.
        next = QStringLiteral("<b class=\"what\">%1</b> <span class=\"at\">%2</span> "
                              "<span class=\"countdown\">%3</span>")
                   .arg(esc(StatusPage::milestoneName(r.next->code)), hm(r.next->time),
                        StatusPage::countdown(s.now, r.next->time));
    } else {
        next = esc(Texts::tr("tidak ada"));
    }
    return QStringLiteral(
               "<article class=\"room%1\" data-room=\"%2\"><h3><span class=\"num\">%3 %2</span> "
               "<span class=\"name\">%4</span>%5</h3>"
               "<dl><div><dt>%6</dt><dd class=\"start\">%7</dd></div>"
               "<div><dt>%8</dt><dd class=\"duration\">%9 %10</dd></div></dl>"
               "<div class=\"progress\"><progress max=\"100\" value=\"%11\"></progress>"
               "<span class=\"pct\">%11 %</span></div>"
               "<p class=\"next\">%12: %13</p></article>")
        // One pass: a name with "%1" in it stays as it is.
        .arg(r.active ? QString() : QStringLiteral(" inactive"), QString::number(r.number),
             esc(Texts::tr("Ruang")), esc(r.name),
             r.active ? QString()
                      : QStringLiteral(" <span class=\"tag\">%1</span>")
                            .arg(esc(Texts::tr("tanpa pengumuman"))),
             esc(Texts::tr("Mulai")), hm(r.start), esc(Texts::tr("Durasi")),
             QString::number(r.duration), esc(Texts::tr("menit")), QString::number(r.progress),
             esc(Texts::tr("Berikutnya")), next);
}

QString journalHtml(const StatusSnapshot &s)
{
    // An empty journal still yields the same list id, with one item of class "empty" that holds
    // the note.
    if (s.journal.isEmpty())
        return QStringLiteral(
                   "<ol id=\"journal\" class=\"journal\"><li class=\"empty\">%1</li></ol>")
            .arg(esc(Texts::tr("Belum ada catatan hari ini.")));
    QString out = QStringLiteral("<ol id=\"journal\" class=\"journal\">");
    // Walks from the last line to the first, so the newest entry is on top: lines [a, b, c] are
    // listed c, b, a. Each keeps its own index for shownJournalLine.
    for (int i = int(s.journal.size()) - 1; i >= 0; --i) {
        // The class comes from the raw line, while the text shown may be its shown form.
        const QString mark = journalLineMark(s.journal.at(i));
        out +=
            mark.isEmpty() ? QStringLiteral("<li>") : QStringLiteral("<li class=\"%1\">").arg(mark);
        out += esc(shownJournalLine(s, i)) + QStringLiteral("</li>");
    }
    return out + QStringLiteral("</ol>");
}

} // namespace

QString StatusPage::milestoneName(const QString &code)
{
    // The timetable's column titles for the milestones' times.
    static const struct
    {
        const char *code;
        const char *name;
    } names[] = {{"99", QT_TRANSLATE_NOOP("kiv::StatusPage", "Pra")},
                 {"100", QT_TRANSLATE_NOOP("kiv::StatusPage", "Mulai")},
                 {"120", QT_TRANSLATE_NOOP("kiv::StatusPage", "1/2")},
                 {"150", QT_TRANSLATE_NOOP("kiv::StatusPage", "15\"")},
                 {"160", QT_TRANSLATE_NOOP("kiv::StatusPage", "04\"")},
                 {"190", QT_TRANSLATE_NOOP("kiv::StatusPage", "Akhir")}};
    // This is a linear search over six entries. An unknown code comes back unchanged, for example
    // "130" stays "130".
    for (const auto &n : names)
        if (code == QLatin1String(n.code))
            return Texts::tr(n.name);
    return code;
}

QString StatusPage::countdown(const QDateTime &now, const QTime &at)
{
    // Either time being invalid gives "", the same as a milestone that has passed.
    if (!at.isValid() || !now.isValid())
        return {};
    // secsTo compares only the times of day, and the date of now is ignored. At 10:00:00, a
    // milestone at 09:59:00 gives -60 and so "".
    const qint64 secs = now.time().secsTo(at);
    if (secs < 0)
        return {};
    // Minutes are taken modulo 60 and padded to two digits. 125 s gives "02:05", and 3725 s gives
    // minutes 62 % 60 = 2 and seconds 5.
    const QString mmss = QStringLiteral("%1:%2")
                             .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(secs % 60, 2, 10, QLatin1Char('0'));
    // Hours come in front unpadded, only from 3600 s on: 3725 s becomes "1:02:05", and the
    // translated "%1 lagi" then wraps it.
    const QString left = secs >= 3600 ? QStringLiteral("%1:%2").arg(secs / 3600).arg(mmss) : mmss;
    return Texts::tr("%1 lagi").arg(left);
}

// The template's 24 placeholders are filled by the 24 arguments in order: %1 (the title, used
// twice) first, and %24, the page language, last. The error section carries the hidden attribute
// while lastError is empty.
QByteArray StatusPage::render(const StatusSnapshot &s)
{
    QString rooms;
    // Rooms appear in the order of the snapshot, each one marked inactive when it has no
    // announcement.
    for (const StatusSnapshot::Room &r : s.rooms)
        rooms += roomHtml(s, r);
    // With no rooms at all, a note takes the place of the cards, so the section is never empty.
    if (rooms.isEmpty())
        rooms = QStringLiteral("<p class=\"note\">%1</p>").arg(esc(Texts::tr("Belum ada ruang.")));

    // One pass of arg(): a text of the program's with "%2" in it stays as it is.
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"%24\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>%1</title><link rel=\"stylesheet\" href=\"/page.css\">"
            "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>"
            "<script src=\"/page.js\" defer></script></head><body>"
            "<script type=\"application/json\" id=\"kiv-texts\">%2</script>"
            "<header class=\"top\"><h1>%1</h1><div class=\"clock\"><span id=\"time\">%3</span> "
            "<span id=\"date\">%4</span></div><span id=\"live\" class=\"live\" hidden></span>"
            "</header>"
            "<section id=\"error\" class=\"error-panel\"%5><h2>%6</h2><p id=\"last-error\">%7</p>"
            "</section>"
            "<section class=\"facts\"><dl>"
            "<div><dt>%8</dt><dd id=\"automatic\" class=\"%9\">%10</dd></div>"
            "<div><dt>%11</dt><dd><span id=\"port-state\" class=\"%12\">%13</span> "
            "<span id=\"port-device\">%14</span> <span id=\"port-error\" class=\"bad\">%15</span>"
            "</dd></div>"
            "<div><dt>%16</dt><dd id=\"source\">%17</dd></div></dl></section>"
            "<section class=\"zones-box\"><h2>%18</h2>%19</section>"
            "<section><h2>%20</h2><div id=\"rooms\" class=\"rooms\">%21</div></section>"
            "<section><h2>%22</h2>%23</section>"
            "</body></html>\n")
            .arg(esc(Texts::tr("Status Kiv Monitor")), textsBlock(),
                 s.now.time().toString(QStringLiteral("HH:mm:ss")),
                 s.now.date().toString(QStringLiteral("yyyy-MM-dd")),
                 s.lastError.isEmpty() ? QStringLiteral(" hidden") : QString(),
                 esc(Texts::tr("Kesalahan terakhir")), esc(s.lastError),
                 esc(Texts::tr("Mode otomatis")),
                 s.automatic ? QStringLiteral("on") : QStringLiteral("off"),
                 esc(s.automatic ? Texts::tr("Aktif") : Texts::tr("Mati")), esc(Texts::tr("Port")),
                 s.port.open ? QStringLiteral("on") : QStringLiteral("off"),
                 esc(s.port.open ? Texts::tr("terbuka") : Texts::tr("tertutup")),
                 esc(s.port.device), esc(s.port.error), esc(Texts::tr("Sumber jadwal")),
                 esc(s.source), esc(Texts::tr("Zona")), zonesHtml(s), esc(Texts::tr("Ruang")),
                 rooms, esc(Texts::tr("Jurnal hari ini")), journalHtml(s), pageLanguage());
    // Encoded as UTF-8, matching the meta charset and the content type StatusRoutes sends.
    return page.toUtf8();
}

QByteArray StatusPage::tokenNeeded()
{
    // The token page has no snapshot data, no script and no style. Its three texts are filled in
    // one pass, the language last as %3.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%3\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, "
                          "initial-scale=1\"><title>%1</title></head><body><p>%2</p></body>"
                          "</html>\n")
        .arg(esc(Texts::tr("Token diperlukan")),
             esc(Texts::tr("Halaman ini memerlukan token. Bukalah tautan dari halaman Konfigurasi "
                           "Kiv Monitor.")),
             pageLanguage())
        .toUtf8();
}

} // namespace kiv

/*
 * Reads what the status page shows by running small scripts in the browser through the WebDriver
 * and returning their results from the page's DOM. recordZoneChanges installs a MutationObserver
 * that appends each new zone string with a timestamp to window.kivZoneChanges. zoneChanges reads
 * that array back, so it gives an empty list unless recordZoneChanges ran earlier on the same
 * loaded page.
 */
#include "StatusPageInBrowser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// Reads the zone list the page's script rebuilds on every status.
const char ZonesScript[] = R"(
function kivReadZones() {
  var s = '';
  for (var n = 1; n <= 8; n++) {
    var z = document.querySelector('li.zone[data-zone="' + n + '"]');
    s += !z ? '?' : z.classList.contains('on') ? String(n) : z.classList.contains('off') ? '-' : '?';
  }
  return '[' + s + ']';
}
)";

} // namespace

bool StatusPageInBrowser::waitUntilLive(int timeoutMs)
{
    // Polls the page's live element until its class is exactly "live on", and gives false if
    // timeoutMs passes first.
    return QTest::qWaitFor(
        [&] {
            return m_browser
                       .script(QStringLiteral("return document.getElementById('live').className;"))
                       .toString() == QLatin1String("live on");
        },
        timeoutMs);
}

QString StatusPageInBrowser::zone(int n)
{
    // Gives an empty string when the page has no element for zone n.
    return m_browser
        .script(QStringLiteral("var z = document.querySelector('li.zone[data-zone=\"%1\"]');"
                               "return z ? z.className + ' / ' + z.textContent : '';")
                    .arg(n))
        .toString();
}

QString StatusPageInBrowser::zones()
{
    // The script text first defines kivReadZones and then calls it. Zones 1 to 8 read as their
    // digit when "on", "-" when "off" and "?" otherwise or when missing. For example, only zone 3
    // on reads "[--3-----]".
    return m_browser.script(QLatin1String(ZonesScript) + QStringLiteral("return kivReadZones();"))
        .toString();
}

void StatusPageInBrowser::recordZoneChanges()
{
    // The observer's callback runs right after the change, before the
    // browser paints it.
    m_browser.script(QLatin1String(ZonesScript) + QStringLiteral(R"(
if (!window.kivZoneChanges) {
  var last = kivReadZones();
  window.kivZoneChanges = [{zones: last, at: Date.now()}];
  new MutationObserver(function () {
    var now = kivReadZones();
    if (now !== last) {
      last = now;
      window.kivZoneChanges.push({zones: now, at: Date.now()});
    }
  }).observe(document.getElementById('zones'), {childList: true, subtree: true});
}
return true;)"));
}

QList<StatusPageInBrowser::ZoneChange> StatusPageInBrowser::zoneChanges()
{
    QList<ZoneChange> changes;
    const QJsonArray recorded =
        m_browser.script(QStringLiteral("return window.kivZoneChanges || [];")).toArray();
    for (const QJsonValue &v : recorded) {
        const QJsonObject o = v.toObject();
        // The browser's Date.now() arrives as a JSON number and is cut to whole milliseconds.
        changes << ZoneChange{o.value(QStringLiteral("zones")).toString(),
                              qint64(o.value(QStringLiteral("at")).toDouble())};
    }
    return changes;
}

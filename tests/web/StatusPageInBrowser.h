#pragma once

#include "WebDriver.h"

#include <QList>
#include <QString>

// What a person sees of the status page in the browser: the live mark and
// the zones, read from the page's DOM. The zones read as the controller's
// report does ("[--3-----]", "?" for a zone shown unknown), so the page and
// the controller's log compare directly.
class StatusPageInBrowser
{
public:
    explicit StatusPageInBrowser(WebDriver &browser) : m_browser(browser) {}

    struct ZoneChange
    {
        QString zones;
        qint64 atMs = 0; // the browser's wall clock, ms since the epoch
    };

    // Waits until the page's script has its event stream open.
    bool waitUntilLive(int timeoutMs = 20000);
    // The class and text of zone n, "zone on / 3nyala".
    QString zone(int n);
    // The eight zones as the page shows them now.
    QString zones();
    // From now on the page records each change of its zones with the
    // moment it happened, so a change that comes and goes between two
    // readings is not missed.
    void recordZoneChanges();
    QList<ZoneChange> zoneChanges();

private:
    WebDriver &m_browser;
};

/*
 * Runs fixture snapshots through statusJson and parses the output back as JSON, checking field
 * names, types and values. The first test covers the full exam-morning snapshot. The others cover
 * shown journal lines beside the file's own lines, and unknown zones with empty lists.
 */
#include "FixtureStatusSource.h"
#include "QtPrinters.h"

#include "web/StatusJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(StatusJson, HasEveryFieldWithItsTypeAndValue)
{
    const kiv::StatusSnapshot s = FixtureStatusSource::examMorning();
    const QByteArray json = kiv::statusJson(s);
    // The text goes out as one event's data line, so any line break would split it.
    EXPECT_FALSE(json.contains('\n')) << "an event's data is one line";
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();

    // The snapshot's time 10:29:50 appears as hh:mm:ss, and its date as year-month-day.
    EXPECT_EQ(o.value("time").toString(), "10:29:50");
    EXPECT_EQ(o.value("date").toString(), "2026-12-16");
    EXPECT_TRUE(o.value("automatic").isBool());
    EXPECT_TRUE(o.value("automatic").toBool());
    const QJsonObject port = o.value("port").toObject();
    EXPECT_EQ(port.value("open"), QJsonValue(true));
    EXPECT_EQ(port.value("device").toString(), "/dev/ttyUSB0");
    // The fixture's port error is an empty QString, yet it is sent as a string, not null.
    EXPECT_TRUE(port.value("error").isString());
    EXPECT_EQ(o.value("zones").toString(), "[--------]");
    // One flag per zone, all off, as setZonesOf derived them from "[--------]".
    EXPECT_EQ(o.value("zoneOn"),
              QJsonArray({false, false, false, false, false, false, false, false}));
    EXPECT_EQ(o.value("source").toString(), s.source);
    EXPECT_EQ(o.value("lastError").toString(), s.lastError);

    const QJsonArray rooms = o.value("rooms").toArray();
    ASSERT_EQ(rooms.size(), 3);
    // Rooms keep the snapshot's order, so index 1 is room 3.
    const QJsonObject three = rooms.at(1).toObject();
    EXPECT_EQ(three.value("number"), QJsonValue(3));
    EXPECT_EQ(three.value("name").toString(), "Kelas XII IPA 1");
    EXPECT_EQ(three.value("active"), QJsonValue(true));
    EXPECT_EQ(three.value("start").toString(), "09:30");
    EXPECT_EQ(three.value("duration"), QJsonValue(120));
    EXPECT_EQ(three.value("progress"), QJsonValue(49));
    EXPECT_EQ(three.value("next").toObject().value("code").toString(), "120");
    EXPECT_EQ(three.value("next").toObject().value("time").toString(), "10:30");
    const QJsonObject five = rooms.at(2).toObject();
    // A room without a milestone gets a null "next".
    EXPECT_TRUE(five.value("next").isNull());
    // The name arrives unescaped, so the JSON itself does not escape these characters.
    EXPECT_EQ(five.value("name").toString(), "Aula <Utama> & \"Timur\"");
    EXPECT_EQ(five.value("active"), QJsonValue(false));

    const QJsonArray journal = o.value("journal").toArray();
    ASSERT_EQ(journal.size(), s.journal.size());
    EXPECT_EQ(journal.first().toString(), s.journal.first()); // oldest first, as written
    // Without shown lines, the page's text is the file's.
    EXPECT_EQ(o.value("journalShown").toArray(), journal);
}

TEST(StatusJson, CarriesTheShownLinesBesideTheFilesOwn)
{
    kiv::StatusSnapshot s = FixtureStatusSource::examMorning();
    s.journal = QStringList{QStringLiteral("07:59:00 | automatic mode on")};
    s.journalShown = QStringList{QStringLiteral("07:59:00 | mode otomatis nyala")};
    const QJsonObject o = QJsonDocument::fromJson(kiv::statusJson(s)).object();
    EXPECT_EQ(o.value("journal").toArray(), QJsonArray{"07:59:00 | automatic mode on"});
    EXPECT_EQ(o.value("journalShown").toArray(), QJsonArray{"07:59:00 | mode otomatis nyala"});
}

// setZonesOf leaves zonesOn empty for an unknown status, so zoneOn is an empty array and zones an
// empty string, never null. Empty rooms and journal lists stay arrays.
TEST(StatusJson, UnknownZonesAreAnEmptyText)
{
    kiv::StatusSnapshot s = FixtureStatusSource::examMorning();
    FixtureStatusSource::setZonesOf(s, QString());
    s.rooms.clear();
    s.journal.clear();
    const QJsonObject o = QJsonDocument::fromJson(kiv::statusJson(s)).object();
    EXPECT_TRUE(o.value("zones").isString());
    EXPECT_EQ(o.value("zones").toString(), "");
    EXPECT_EQ(o.value("zoneOn"), QJsonArray());
    EXPECT_TRUE(o.value("rooms").isArray());
    EXPECT_TRUE(o.value("journal").isArray());
    EXPECT_TRUE(o.value("journal").toArray().isEmpty());
}

} // namespace

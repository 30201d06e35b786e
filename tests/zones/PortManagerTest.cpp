/*
 * Tests PortManager, which sits between a RelayLink and a DeviceCatalog. It lists the catalog's
 * present devices plus the link's configured device, keeps a selection matching the link's device,
 * opens and closes the link from a toggle, records the opened port and rate in the ini file, and
 * fills a property list with the device's facts. A fake catalog counts its readings, and a
 * FakeBytePort owned by the link lets tests force failed opens and vanished devices. The fixture
 * sends error boxes into a list and puts the ini file in a temporary directory, so each test
 * starts with no recorded settings.
 */
#include "FakeBytePort.h"
#include "ModelChecker.h"

#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace kiv;
using kiv::test::FakeBytePort;

namespace {

// Serves a fixed device list and a map of records. presentDevices counts each call in readings,
// which is mutable because the call is const, so tests can prove how often the devices were read.
// A device missing from records gives no record at all, not an empty one.
class FakeDeviceCatalog : public DeviceCatalog
{
public:
    QStringList presentDevices() const override
    {
        ++readings;
        return present;
    }
    std::optional<DeviceRecord> deviceRecord(const QString &device) const override
    {
        const auto it = records.find(device);
        if (it == records.end())
            return std::nullopt;
        return it->second;
    }

    QStringList present;
    mutable int readings = 0;
    std::map<QString, DeviceRecord> records;
};

using Row = PropertyListModel::Row;

class PortManagerTest : public ::testing::Test
{
protected:
    // The error-box handler and the ini location are set before the manager exists, so any box or
    // ini write from it lands in this test's list and temporary directory; the previous handler is
    // kept for the destructor to put back.
    PortManagerTest()
    {
        previousBox = SetErrorBoxHandler([this](const QString &text) { boxes << text; });
        SetAppDir(dir.path() + QLatin1Char('/'));
        SetIniName(QStringLiteral("Kiv.ini"));
        // Sets the formats whose values end every property listing, as osRows expects.
        App_SetFormats();

        catalog.present = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
        catalog.records[QStringLiteral("/dev/ttyS0")] =
            DeviceRecord{QStringLiteral("/dev/ttyS0"), QString(), QStringLiteral("16550A"),
                         QStringLiteral("serial8250"), QString()};
        // A record with a whitespace-only field and a manufacturer padded with spaces, used to
        // show that blank facts are left out and the others kept as given.
        catalog.records[QStringLiteral("/dev/ttyUSB0")] = DeviceRecord{
            QStringLiteral("/dev/ttyUSB0"), QStringLiteral("  "), QStringLiteral("FT232R USB UART"),
            QStringLiteral("ftdi_sio"), QStringLiteral(" FTDI ")};

        auto port = std::make_unique<FakeBytePort>();
        // The link takes ownership of the port; this raw pointer stays valid as long as link lives
        // and lets tests drive the port from outside.
        fake = port.get();
        link = std::make_unique<RelayLink>(std::move(port));
        // Port number 1 matches /dev/ttyS0, so the selection starts at index 0.
        link->setPortNumber(1);
        // 19200 differs from the 38400 the switch-on warning asks for, so switching on shows one
        // box.
        link->setBaudRate(19200);
        manager = std::make_unique<PortManager>(*link, catalog);
        checker = kiv::test::CheckModel(manager->properties());
    }
    ~PortManagerTest() override { SetErrorBoxHandler(previousBox); }

    QString ini(const QString &section, const QString &key) const
    {
        // The default marks an absent key, so a test can tell nothing written from an empty value.
        return Ini_ReadString(IniName(), section, key, QStringLiteral("<none>"));
    }

    // Members are destroyed in reverse order: the checker goes before the manager whose model it
    // watches, the manager before the link and catalog it refers to, and dir outlives them all.
    QTemporaryDir dir;
    MessageHandler previousBox;
    QStringList boxes;
    FakeDeviceCatalog catalog;
    FakeBytePort *fake = nullptr;
    std::unique_ptr<RelayLink> link;
    std::unique_ptr<PortManager> manager;
    std::unique_ptr<QAbstractItemModelTester> checker; // on the property list
};

// The tail of every device listing: a separator row, then the system formats set by App_SetFormats
// in the fixture.
QVector<Row> osRows()
{
    return {Row{QStringLiteral("-----------------"), QStringLiteral("---")},
            Row{QStringLiteral("OS Date Separator"), QStringLiteral("-")},
            Row{QStringLiteral("OS Time Separator"), QStringLiteral(":")},
            Row{QStringLiteral("OS Thousand Separator"), QStringLiteral(".")},
            Row{QStringLiteral("OS ShortDateFormat"), QStringLiteral("dd/MM/yyyy")},
            Row{QStringLiteral("OS LongTimeFormat"), QStringLiteral("HH:mm:ss")}};
}

// With the link closed, only the port list is enabled, and the toggle reads up with the caption
// Off.
TEST_F(PortManagerTest, StartsClosedWithTheLinksDeviceSelected)
{
    EXPECT_EQ(manager->devices(),
              (QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}));
    EXPECT_EQ(manager->deviceModel()->stringList(), manager->devices());
    EXPECT_EQ(manager->selectedIndex(), 0);
    EXPECT_FALSE(manager->toggleDown());
    EXPECT_EQ(manager->toggleCaption(), QStringLiteral("Off"));
    EXPECT_TRUE(manager->portListEnabled());
    EXPECT_FALSE(manager->commandsEnabled());
}

// Worked case: /dev/ttyS0 at 19200 gives the DOS value as the device, four spaces, then Baud :
// 19200. The record's two empty fields give no rows, so only Description and Service follow before
// the system rows. The rate differs from 38400, hence exactly one box.
TEST_F(PortManagerTest, SwitchingOnAt19200WarnsRecordsAndEnablesTheCommands)
{
    manager->setLinkOn(true);

    EXPECT_TRUE(link->isOpen());
    EXPECT_EQ(fake->openedDevice, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Atur Baud rate ke : 38400")});
    EXPECT_EQ(ini(QStringLiteral("ComPort1"), QStringLiteral("Port")), QStringLiteral("1"));
    EXPECT_EQ(ini(QStringLiteral("ComPort1"), QStringLiteral("BaudRate")), QStringLiteral("19200"));
    EXPECT_TRUE(manager->toggleDown());
    EXPECT_EQ(manager->toggleCaption(), QStringLiteral("On"));
    EXPECT_FALSE(manager->portListEnabled());
    EXPECT_TRUE(manager->commandsEnabled());

    QVector<Row> expected = {
        Row{QStringLiteral("DOS"), QStringLiteral("/dev/ttyS0    Baud : 19200")},
        Row{QStringLiteral("Description"), QStringLiteral("16550A")},
        Row{QStringLiteral("Service"), QStringLiteral("serial8250")}};
    expected += osRows();
    EXPECT_EQ(manager->properties()->rows(), expected);
}

// At 38400 no box appears, and the rate recorded is the link's own.
TEST_F(PortManagerTest, SwitchingOnAtTheControllersRateShowsNoBox)
{
    link->setBaudRate(38400);
    manager->setLinkOn(true);
    EXPECT_TRUE(link->isOpen());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(ini(QStringLiteral("ComPort1"), QStringLiteral("BaudRate")), QStringLiteral("38400"));
}

// The spy starts after switching on, so its single emission is the switch-off alone; the one box
// counted is the warning from switching on at 19200.
TEST_F(PortManagerTest, SwitchingOffClosesAndDisablesTheCommands)
{
    manager->setLinkOn(true);
    QSignalSpy state(manager.get(), &PortManager::stateChanged);
    manager->setLinkOn(false);
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(manager->toggleCaption(), QStringLiteral("Off"));
    EXPECT_TRUE(manager->portListEnabled());
    EXPECT_FALSE(manager->commandsEnabled());
    EXPECT_EQ(state.count(), 1);
    // Only switching on warns or records.
    EXPECT_EQ(boxes.size(), 1);
}

// linkOpen: whether the link is opened before the selection is lost; down: the toggle state the
// operator then asks for.
struct NoSelectionCase
{
    const char *name;
    bool linkOpen;
    bool down;
};

class NoSelection : public PortManagerTest, public ::testing::WithParamInterface<NoSelectionCase>
{
};

// With the selection at -1, any toggle request only raises the messageBox signal, never the
// error-box handler. The toggle reads up again in both directions, even while the link stays open,
// and caption, enables and the link keep their earlier state.
TEST_P(NoSelection, OnlyTheBoxAndTheToggleSpringsBack)
{
    if (GetParam().linkOpen)
        manager->setLinkOn(true);
    const QString captionBefore = manager->toggleCaption();
    const bool commandsBefore = manager->commandsEnabled();
    const bool listBefore = manager->portListEnabled();
    boxes.clear();
    // The link's device vanishes from the list.
    catalog.present.clear();
    manager->reloadDevices();
    ASSERT_EQ(manager->selectedIndex(), -1);
    // Removing the ini file lets the final check catch any record written by the refused request.
    QFile::remove(dir.path() + QStringLiteral("/Kiv.ini"));
    QSignalSpy box(manager.get(), &PortManager::messageBox);

    manager->setLinkOn(GetParam().down);

    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.at(0).at(0).toString(), QStringLiteral("Posisi Serial Port SALAH"));
    EXPECT_EQ(box.at(0).at(1).toString(), QStringLiteral("ERROR"));
    EXPECT_FALSE(manager->toggleDown());
    EXPECT_EQ(link->isOpen(), GetParam().linkOpen);
    EXPECT_EQ(manager->toggleCaption(), captionBefore);
    EXPECT_EQ(manager->commandsEnabled(), commandsBefore);
    EXPECT_EQ(manager->portListEnabled(), listBefore);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/Kiv.ini")));
}

// Each instantiated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Directions, NoSelection,
                         ::testing::Values(NoSelectionCase{"SwitchingOn", false, true},
                                           NoSelectionCase{"SwitchingOff", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The open throws inside the fake. The manager turns the Error text into one linkProblem after a
// fixed prefix rather than a message box, and stays Off. No rate warning appears, even at 19200,
// and nothing is recorded, yet the device facts are still listed.
TEST_F(PortManagerTest, AFailedOpenReturnsToOffAndSaysWhy)
{
    fake->failOpen = true;
    QSignalSpy box(manager.get(), &PortManager::messageBox);
    QSignalSpy problem(manager.get(), &PortManager::linkProblem);
    manager->setLinkOn(true);

    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(box.count(), 0);
    ASSERT_EQ(problem.count(), 1);
    EXPECT_EQ(problem.at(0).at(0).toString(),
              QStringLiteral("Port tidak dapat dibuka: /dev/ttyS0: Permission denied"));
    EXPECT_EQ(manager->toggleCaption(), QStringLiteral("Off"));
    EXPECT_FALSE(manager->toggleDown());
    EXPECT_TRUE(manager->portListEnabled());
    EXPECT_FALSE(manager->commandsEnabled());
    // Nothing was opened, so nothing is recorded and no rate is warned about.
    EXPECT_EQ(ini(QStringLiteral("ComPort1"), QStringLiteral("Port")), QStringLiteral("<none>"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(manager->properties()->rows().isEmpty());
}

// The existence check is injected, and its body also asserts that only the vanished device is
// asked about. vanish() closes the port and emits vanished; the manager reports it, shows Off and
// waits. checkVanishedDevice reopens and sends one linkNotice only once the check answers true.
TEST_F(PortManagerTest, AVanishedDeviceIsToldAndReopensWhenItsPathIsBack)
{
    bool present = false;
    manager->setDeviceExists([&](const QString &device) {
        EXPECT_EQ(device, QStringLiteral("/dev/ttyS0"));
        return present;
    });
    manager->setLinkOn(true);
    ASSERT_TRUE(link->isOpen());
    QSignalSpy problem(manager.get(), &PortManager::linkProblem);
    QSignalSpy notice(manager.get(), &PortManager::linkNotice);

    fake->vanish();
    ASSERT_EQ(problem.count(), 1);
    EXPECT_EQ(
        problem.at(0).at(0).toString(),
        QStringLiteral("/dev/ttyS0 hilang; sambungan dibuka lagi begitu perangkatnya kembali"));
    EXPECT_TRUE(manager->waitingForDevice());
    EXPECT_EQ(manager->toggleCaption(), QStringLiteral("Off"));
    EXPECT_FALSE(manager->commandsEnabled());

    manager->checkVanishedDevice();
    EXPECT_FALSE(link->isOpen());

    present = true;
    manager->checkVanishedDevice();
    EXPECT_TRUE(link->isOpen());
    EXPECT_FALSE(manager->waitingForDevice());
    EXPECT_EQ(manager->toggleCaption(), QStringLiteral("On"));
    EXPECT_TRUE(manager->toggleDown());
    EXPECT_TRUE(manager->commandsEnabled());
    ASSERT_EQ(notice.count(), 1);
    EXPECT_EQ(notice.at(0).at(0).toString(),
              QStringLiteral("/dev/ttyS0 kembali; sambungan terbuka lagi"));
}

// Switching off while waiting ends the wait, so a later check does not reopen even though the
// device is reported present.
TEST_F(PortManagerTest, AClickOnTheToggleEndsTheWatchForAVanishedDevice)
{
    manager->setDeviceExists([](const QString &) { return true; });
    manager->setLinkOn(true);
    fake->vanish();
    ASSERT_TRUE(manager->waitingForDevice());
    manager->setLinkOn(false); // the operator gives up on it
    EXPECT_FALSE(manager->waitingForDevice());
    manager->checkVanishedDevice();
    EXPECT_FALSE(link->isOpen());
}

// tag picks the ini section; a null section means the case expects nothing written under either
// section.
struct TagCase
{
    int tag;
    const char *section; // nullptr: nothing written
};

class ToggleTags : public PortManagerTest, public ::testing::WithParamInterface<TagCase>
{
};

// Port 2 matches the added /dev/ttyS1, so a device is selected, and 38400 avoids the rate box.
// Tags 1 and 2 record Port 2 and BaudRate 38400 under ComPort1 and ComPort2, whatever the port
// number, while tags 3 and 0 record nothing.
TEST_P(ToggleTags, TheTagNamesTheRecordedSection)
{
    link->setPortNumber(2);
    link->setBaudRate(38400);
    catalog.present << QStringLiteral("/dev/ttyS1");
    manager->reloadDevices();
    manager->setLinkOn(true, GetParam().tag);
    for (const char *section : {"ComPort1", "ComPort2"}) {
        const bool written = GetParam().section && QString::fromLatin1(GetParam().section) ==
                                                       QString::fromLatin1(section);
        EXPECT_EQ(ini(QString::fromLatin1(section), QStringLiteral("Port")),
                  written ? QStringLiteral("2") : QStringLiteral("<none>"))
            << section;
        EXPECT_EQ(ini(QString::fromLatin1(section), QStringLiteral("BaudRate")),
                  written ? QStringLiteral("38400") : QStringLiteral("<none>"))
            << section;
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, ToggleTags,
                         ::testing::Values(TagCase{1, "ComPort1"}, TagCase{2, "ComPort2"},
                                           TagCase{3, nullptr}, TagCase{0, nullptr}));

// The USB record's whitespace-only field counts as blank and gets no row, while the padded
// manufacturer is shown with its spaces. The configured device is second in the present list, so
// reloading selects index 1.
TEST_F(PortManagerTest, BlankFactsLeaveTheirRowsOutAndValuesStayUntrimmed)
{
    link->setDevice(QStringLiteral("/dev/ttyUSB0"));
    link->setBaudRate(38400);
    manager->reloadDevices();
    ASSERT_EQ(manager->selectedIndex(), 1);
    manager->setLinkOn(true);
    QVector<Row> expected = {
        Row{QStringLiteral("DOS"), QStringLiteral("/dev/ttyUSB0    Baud : 38400")},
        Row{QStringLiteral("Description"), QStringLiteral("FT232R USB UART")},
        Row{QStringLiteral("Service"), QStringLiteral("ftdi_sio")},
        Row{QStringLiteral("Manufacturer"), QStringLiteral(" FTDI ")}};
    expected += osRows();
    EXPECT_EQ(manager->properties()->rows(), expected);
}

// Without a record nothing is appended and the existing row stays. With only a friendly name, the
// rows come after the kept one: DOS with an empty device name, so its value starts with the four
// spaces and carries the link's 19200, then Friendly Name, then the system rows.
TEST_F(PortManagerTest, AddDeviceInfoAppendsAndDoesNothingWithoutARecord)
{
    PropertyListModel list;
    const auto listChecker = kiv::test::CheckModel(&list);
    list.addRow(QStringLiteral("kept"), QStringLiteral("x"));
    manager->Com_AddDeviceInfo(std::nullopt, list);
    ASSERT_EQ(list.rows().size(), 1);

    DeviceRecord record;
    record.NameFriendly = QStringLiteral("Relay (COM1)");
    manager->Com_AddDeviceInfo(record, list);
    // An empty device name still gives a DOS row: its value carries the rate.
    QVector<Row> expected = {Row{QStringLiteral("kept"), QStringLiteral("x")},
                             Row{QStringLiteral("DOS"), QStringLiteral("    Baud : 19200")},
                             Row{QStringLiteral("Friendly Name"), QStringLiteral("Relay (COM1)")}};
    expected += osRows();
    EXPECT_EQ(list.rows(), expected);
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Property"));
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    // Row 2 is Friendly Name, since row 0 is the kept row and row 1 is DOS.
    EXPECT_EQ(list.data(list.index(2, 1)).toString(), QStringLiteral("Relay (COM1)"));
}

// Port 7 matches no present device, so nothing is selected. Once /dev/ttyS6 is present, it is
// selected at index 2 and the link opens, but the catalog has no record for it, so no rows are
// written, not even the system rows.
TEST_F(PortManagerTest, NoRecordForAPortMissingFromTheListLeavesThePropertiesEmpty)
{
    link->setPortNumber(7);
    manager->reloadDevices();
    ASSERT_EQ(manager->selectedIndex(), -1);
    // A device picked in the list leaves the record to the catalog: a present
    // device without a record also leaves the list empty.
    catalog.present << QStringLiteral("/dev/ttyS6");
    manager->reloadDevices();
    ASSERT_EQ(manager->selectedIndex(), 2);
    manager->setLinkOn(true);
    EXPECT_TRUE(link->isOpen());
    EXPECT_TRUE(manager->properties()->rows().isEmpty());
}

// A configured device the catalog does not list is appended after the present ones and selected,
// and the reload emits selectionChanged once with that index.
TEST_F(PortManagerTest, TheConfiguredDeviceJoinsThePresentOnes)
{
    link->setDevice(QStringLiteral("/tmp/kiv/ttyKIV"));
    QSignalSpy selection(manager.get(), &PortManager::selectionChanged);
    manager->runMenuCommand(PortManager::MenuReloadDevice);
    EXPECT_EQ(manager->devices(),
              (QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
                           QStringLiteral("/tmp/kiv/ttyKIV")}));
    EXPECT_EQ(manager->selectedIndex(), 2);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toInt(), 2);
}

// The window binds a combo box to the list and follows selectionChanged. A
// new list resets the model, and a combo box on a reset model shows its first
// row: the box must still show the link's device, or no device when it is
// not listed, after every listing.
TEST_F(PortManagerTest, ABoundDeviceBoxShowsTheSelectionAfterEveryListing)
{
    // configure sets up the case's link; expected is the index that both the manager and the bound
    // box must show.
    struct Case
    {
        const char *what;
        std::function<void(RelayLink &)> configure;
        int expected;
    };
    const Case cases[] = {
        {"a configured device after the present ones",
         [](RelayLink &l) { l.setDevice(QStringLiteral("/tmp/kiv/ttyKIV")); }, 2},
        {"a port that is not present", [](RelayLink &l) { l.setPortNumber(7); }, -1},
    };
    // Each case builds its own link and manager, so the first reading happens inside the case.
    for (const Case &c : cases) {
        RelayLink caseLink(std::make_unique<FakeBytePort>());
        c.configure(caseLink);
        PortManager caseManager(caseLink, catalog);
        QComboBox box;
        box.setModel(caseManager.deviceModel());
        // The box follows only this signal, so it shows the selection only if every listing emits
        // it after resetting the model.
        QObject::connect(&caseManager, &PortManager::selectionChanged, &box,
                         [&box](int index) { box.setCurrentIndex(index); });

        caseManager.readDevicesOnce();
        EXPECT_EQ(caseManager.selectedIndex(), c.expected) << c.what;
        EXPECT_EQ(box.currentIndex(), c.expected) << c.what << ", first reading";
        caseManager.reloadDevices();
        EXPECT_EQ(box.currentIndex(), c.expected) << c.what << ", reload";
        caseManager.listDevices();
        EXPECT_EQ(box.currentIndex(), c.expected) << c.what << ", listed again";
    }
}

// Most starts never show the port list: the manager reads the machine's
// devices at their first use, once, whichever use comes first.
TEST_F(PortManagerTest, TheDevicesAreReadAtTheFirstUseOnly)
{
    // act performs one first use on a fresh manager; seen then checks the result that use
    // produced.
    struct Case
    {
        const char *use;
        std::function<void(PortManager &, RelayLink &)> act;
        std::function<bool(PortManager &, RelayLink &)> seen; // the use saw the devices
    };
    const QStringList present = catalog.present;
    QStringList offeredInDialog;
    const Case cases[] = {
        {"the port page is shown", [](PortManager &m, RelayLink &) { m.readDevicesOnce(); },
         [&](PortManager &m, RelayLink &) { return m.deviceModel()->stringList() == present; }},
        {"the selection is asked", [](PortManager &m, RelayLink &) { m.selectedIndex(); },
         [](PortManager &m, RelayLink &) { return m.selectedIndex() == 0; }},
        {"the list is asked", [](PortManager &m, RelayLink &) { m.devices(); },
         [&](PortManager &m, RelayLink &) { return m.devices() == present; }},
        {"an entry is chosen", [](PortManager &m, RelayLink &) { m.selectDevice(1); },
         [](PortManager &, RelayLink &l) { return l.device() == QStringLiteral("/dev/ttyUSB0"); }},
        {"the link is opened", [](PortManager &m, RelayLink &) { m.setLinkOn(true); },
         [](PortManager &, RelayLink &l) { return l.isOpen(); }},
        {"the settings dialog opens",
         [&](PortManager &m, RelayLink &) {
             // The stub records the list the dialog is offered and cancels, so the link keeps its
             // settings.
             m.setConfigDialog([&](PortSettings &, const QStringList &devices) {
                 offeredInDialog = devices;
                 return false;
             });
             m.ConfigDialog();
         },
         [&](PortManager &, RelayLink &) { return offeredInDialog == present; }},
    };
    for (const Case &c : cases) {
        // Each case copies the catalog and zeroes the copy's counter, so readings counts only this
        // case's manager.
        FakeDeviceCatalog counted = catalog;
        counted.readings = 0;
        RelayLink caseLink(std::make_unique<FakeBytePort>());
        // 38400 keeps the switch-on case from showing a rate box.
        caseLink.setBaudRate(38400);
        PortManager caseManager(caseLink, counted);
        // Constructing the manager reads nothing and leaves the device model empty.
        EXPECT_EQ(counted.readings, 0) << c.use;
        EXPECT_FALSE(caseManager.devicesRead()) << c.use;
        EXPECT_TRUE(caseManager.deviceModel()->stringList().isEmpty()) << c.use;

        c.act(caseManager, caseLink);
        EXPECT_EQ(counted.readings, 1) << c.use;
        EXPECT_TRUE(c.seen(caseManager, caseLink)) << c.use;
        // Later uses reuse the first reading, so the counter stays at one.
        caseManager.readDevicesOnce();
        caseManager.selectedIndex();
        EXPECT_EQ(counted.readings, 1) << c.use;
    }
}

// The start hands over the configured device before anything reads the
// devices; the first reading lists it with the present ones, and a device
// handed over after that is listed without another reading.
TEST_F(PortManagerTest, AConfiguredDeviceIsListedWithTheFirstReadingAndWithoutAnother)
{
    // A second manager on the fixture's link, with its own counted catalog, so readings starts
    // from zero here.
    FakeDeviceCatalog counted = catalog;
    counted.readings = 0;
    PortManager fresh(*link, counted);
    auto freshChecker = kiv::test::CheckModel(fresh.deviceModel());
    link->setDevice(QStringLiteral("/tmp/kiv/ttyKIV"));
    // Listing before the first reading does not read the catalog.
    fresh.listDevices();
    EXPECT_EQ(counted.readings, 0);

    QSignalSpy selection(&fresh, &PortManager::selectionChanged);
    // The first reading lists the present devices and then the configured one, and selects that
    // device at index 2.
    fresh.readDevicesOnce();
    EXPECT_EQ(counted.readings, 1);
    EXPECT_EQ(fresh.deviceModel()->stringList(),
              (QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
                           QStringLiteral("/tmp/kiv/ttyKIV")}));
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toInt(), 2);

    counted.present = {QStringLiteral("/dev/ttyACM0")}; // not read again: not seen
    link->setDevice(QStringLiteral("/tmp/kiv/ttyOTHER"));
    // The new configured device replaces the old one at the end of the cached list, without
    // another reading.
    fresh.listDevices();
    EXPECT_EQ(counted.readings, 1);
    EXPECT_EQ(fresh.deviceModel()->stringList(),
              (QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
                           QStringLiteral("/tmp/kiv/ttyOTHER")}));
    EXPECT_EQ(fresh.selectedIndex(), 2);
}

// Reload reads the catalog again; /dev/ttyS0, the link's device, is now second, so the selection
// moves to 1.
TEST_F(PortManagerTest, ReloadReadsTheDevicesAgain)
{
    catalog.present = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS0")};
    manager->runMenuCommand(PortManager::MenuReloadDevice);
    EXPECT_EQ(manager->deviceModel()->stringList(), catalog.present);
    EXPECT_EQ(manager->selectedIndex(), 1);
}

// Choosing an entry writes its device to the link; after choosing /dev/ttyS0, the link reports
// port number 1.
TEST_F(PortManagerTest, ChoosingAnEntrySetsTheLinksDevice)
{
    manager->selectDevice(1);
    EXPECT_EQ(link->device(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(manager->selectedIndex(), 1);
    manager->selectDevice(0);
    EXPECT_EQ(link->device(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(link->portNumber(), 1);
}

// The dialog is given the link's device and rate and the present devices. On true, both values go
// to the link, and the new device, not present in the catalog, is appended and selected at index
// 2.
TEST_F(PortManagerTest, ConfigDialogSetsDeviceAndRateForTheNextOpening)
{
    QStringList offered;
    manager->setConfigDialog([&](PortSettings &settings, const QStringList &devices) {
        offered = devices;
        EXPECT_EQ(settings.device, QStringLiteral("/dev/ttyS0"));
        EXPECT_EQ(settings.baudRate, 19200);
        settings.device = QStringLiteral("/tmp/kiv/ttyKIV");
        settings.baudRate = 38400;
        return true;
    });
    manager->runMenuCommand(PortManager::MenuConfig);
    EXPECT_EQ(offered, catalog.present);
    EXPECT_EQ(link->device(), QStringLiteral("/tmp/kiv/ttyKIV"));
    EXPECT_EQ(link->baudRate(), 38400);
    EXPECT_EQ(manager->selectedIndex(), 2);

    // A cancelled dialog's edits are dropped, so the link keeps 38400.
    manager->setConfigDialog([](PortSettings &settings, const QStringList &) {
        settings.baudRate = 1200;
        return false; // cancelled
    });
    EXPECT_FALSE(manager->ConfigDialog());
    EXPECT_EQ(link->baudRate(), 38400);
}

// Clear and copy requests are emitted only once a terminal is bound; before that, both commands do
// nothing.
TEST_F(PortManagerTest, MemoCommandsNeedABoundTerminal)
{
    QSignalSpy clear(manager.get(), &PortManager::clearTerminalRequested);
    QSignalSpy copy(manager.get(), &PortManager::copyTerminalRequested);
    manager->runMenuCommand(PortManager::MenuClearMemo);
    manager->runMenuCommand(PortManager::MenuCopyMemo);
    EXPECT_EQ(clear.count() + copy.count(), 0);

    manager->setTerminalBound(true);
    manager->runMenuCommand(PortManager::MenuClearMemo);
    EXPECT_EQ(clear.count(), 1);
    EXPECT_EQ(copy.count(), 0);
    manager->runMenuCommand(PortManager::MenuCopyMemo);
    EXPECT_EQ(copy.count(), 1);

    // Unknown tags do nothing at all.
    manager->runMenuCommand(4);
    manager->runMenuCommand(-1);
    EXPECT_EQ(clear.count(), 1);
    EXPECT_EQ(copy.count(), 1);
    // None of these commands opens the link.
    EXPECT_FALSE(link->isOpen());
}

} // namespace

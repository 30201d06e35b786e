#pragma once

#include "QtPrinters.h"
#include "announce/Delays.h"
#include "app/Kiv2_U.h"
#include "audio/AudioEndpoint.h"
#include "audio/VolumeControl.h"
#include "automatic/AutomaticMode.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "zones/RelayLink.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kiv::test {

// An audio endpoint that reports a fixed master level and records the levels
// set (in per cent), so start-up and close can be checked without a sound server.
class RecordingEndpoint : public AudioEndpoint
{
public:
    explicit RecordingEndpoint(float level) : level(level) {}
    bool isPresent() const override { return true; }
    void setMasterLevel(float value) override { levelsSet << qRound(value * 100.0f); }
    float masterLevel() const override { return level; }

    QList<int> levelsSet;
    float level; // what the output reports; another program may change it
};

// Processes events until pred holds or the bound passes.
inline bool waitFor(const std::function<bool()> &pred, int boundMs = 5000)
{
    return QTest::qWaitFor(pred, boundMs);
}

// Event passes until one lays out and paints nothing: what earlier work
// asked to lay out or repaint is done (the grids' scroll bars, shown once
// their rows have come, lay the window out again more than once).
inline void SettleWindow()
{
    struct Activity : QObject
    {
        int events = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest)
                ++events;
            return false;
        }
    } activity;
    qApp->installEventFilter(&activity);
    for (int pass = 0; pass < 100; ++pass) {
        activity.events = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (activity.events == 0)
            break;
    }
    qApp->removeEventFilter(&activity);
}

// The real window and data module in a folder of their own, with a simulated
// clock and the error boxes recorded.
class MonitorWindowTest : public ::testing::Test
{
protected:
    MonitorWindowTest()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        SetAppDir(folder.path());
        previousBox = SetErrorBoxHandler([this](const QString &t) { errorBoxes << t; });
        previousException = SetExceptionHandler([this](const QString &t) { exceptions << t; });
    }

    ~MonitorWindowTest() override
    {
        dm.reset();
        window.reset();
        SetErrorBoxHandler(previousBox);
        SetExceptionHandler(previousException);
    }

    // An empty message store beside the program, as an installed program has,
    // unless the test made its own or wants none.
    void createMessageStore()
    {
        const QString name = QStringLiteral("fixture-store");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder.filePath(QStringLiteral("Kiv.db3")));
            ASSERT_TRUE(db.open());
            QSqlQuery create(db);
            ASSERT_TRUE(create.exec(QStringLiteral(
                "CREATE TABLE msg (recno INTEGER PRIMARY KEY, id INTEGER, wkt INTEGER, "
                "msg VARCHAR(400), sfile VARCHAR(400), mp3time INTEGER)")));
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString programFile() const { return folder.filePath(QStringLiteral("kiv-monitor")); }
    QString settingsFile() const { return folder.filePath(QStringLiteral("kiv-monitor.ini")); }

    void writeSettings(const QByteArray &text)
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString setting(const QString &section, const QString &key)
    {
        return Ini_ReadString(settingsFile(), section, key, QStringLiteral("<none>"));
    }

    // Creates FKiv, then DM, shows the window and waits for its start-up.
    // waitForStartUp false: returns with the window shown, its start-up
    // still to come.
    void start(bool waitForStartUp = true)
    {
        if (withMessageStore && !QFile::exists(folder.filePath(QStringLiteral("Kiv.db3"))))
            createMessageStore();
        window = std::make_unique<TFKiv>(nullptr, programFile());
        window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
        auto recording = std::make_unique<RecordingEndpoint>(masterLevel);
        endpoint = recording.get();
        dm = std::make_unique<TDM>(clock, *window, std::move(recording));
        window->attachDataModule(*dm);
        // Test programs run side by side: none takes the endpoint's usual port.
        dm->setLocalTtsPort(0);
        // As a window that no display exposes (started minimised).
        window->setAttribute(Qt::WA_DontShowOnScreen, !onScreen);
        window->show();
        if (waitForStartUp) {
            ASSERT_TRUE(waitFor([this] { return !window->firstRun(); }));
            // The start-up comes after the first frame: the window is laid
            // out again with what it read before anyone uses it.
            SettleWindow();
        }
    }

    template <typename T> T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    ScheduleTable &table() const { return dm->kiv_mt_(); }

    QTemporaryDir folder;
    SimulatedClock clock{QDateTime(QDate(2019, 12, 14), QTime(10, 0, 40)), false};
    float masterLevel = 0.0f;
    bool withMessageStore = true;
    bool onScreen = true;
    std::unique_ptr<TFKiv> window;
    std::unique_ptr<TDM> dm;
    RecordingEndpoint *endpoint = nullptr;
    QStringList errorBoxes;
    QStringList exceptions;
    MessageHandler previousBox;
    MessageHandler previousException;
};

} // namespace kiv::test

/*
 * Checks OperatorPlayback, which hands a sound to an Announcer as work off the window's event
 * loop, enables a stop button while the sound plays, and reports the outcome once through a
 * Finished callback. EndlessSound plays until its Interrupt's waker calls stop, so a test decides
 * when it ends. The fixture shows a real window with two buttons, so that clicks and keys pass
 * through Qt's event delivery. The tests end a playback by Esc, by the stop button, by itself, by
 * an exception and by endForClose, and each time they check the kind of result, the button and
 * isPlaying.
 */
#include "app/OperatorPlayback.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

// A playback that lasts until it is cancelled, as a long file does.
class EndlessSound
{
public:
    // Registers stop as the Interrupt's waker before blocking. It then marks itself started and
    // waits under the mutex until stop sets m_stopped, and it always returns false.
    bool play(kiv::Interrupt &cancel)
    {
        cancel.setWaker([this] { stop(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_started = true;
        m_condition.notify_all();
        m_condition.wait(lock, [this] { return m_stopped; });
        return false;
    }
    // May run on whichever thread fires the waker. The mutex orders it against play's wait, and
    // notify_all releases that wait.
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        ++stops;
        m_condition.notify_all();
    }
    bool started()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }
    // Counts stop calls, so each test can check that the sound was ended exactly once and not
    // before the intended input.
    int stops = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_started = false;
    bool m_stopped = false;
};

class OperatorPlaybackTest : public ::testing::Test
{
protected:
    OperatorPlaybackTest()
    {
        window.resize(300, 100);
        other->setGeometry(10, 10, 100, 30);
        stopButton->setGeometry(150, 10, 100, 30);
        window.show();
        // Waiting for the window to be exposed lets QTest's mouse and key events reach the
        // widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Starts the endless sound, runs 'during' once it plays, and waits for
    // the playback's end to be told.
    void runWith(const std::function<void()> &during)
    {
        // Waiting for started() before running during() means the cancel waker is already set, so
        // an Esc or a click made inside during() has a playing sound to stop.
        ASSERT_TRUE(playback.start(endless(), finishedHandler()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return sound.started(); }, 5000));
        during();
        ASSERT_TRUE(QTest::qWaitFor([this] { return finishedCalls > 0; }, 5000));
    }
    kiv::Announcer::Work endless()
    {
        return [this](kiv::Interrupt &cancel) { return sound.play(cancel); };
    }
    kiv::OperatorPlayback::Finished finishedHandler()
    {
        return [this](const kiv::AnnouncementResult &result) {
            ++finishedCalls;
            finished = result;
        };
    }

    int finishedCalls = 0;
    kiv::AnnouncementResult finished;
    QWidget window;
    QPushButton *other = new QPushButton(QStringLiteral("Next"), &window);
    QPushButton *stopButton = new QPushButton(QStringLiteral("Stop"), &window);
    // Members are destroyed in reverse order, so the playback goes first, then the announcer, and
    // the sound that the announcer's work calls into outlives both.
    EndlessSound sound;
    kiv::Announcer announcer;
    // Declared after the stop button and the announcer it is given, so both exist when it is
    // constructed.
    kiv::OperatorPlayback playback{stopButton, announcer};
};

} // namespace

TEST_F(OperatorPlaybackTest, EscEndsThePlaybackAndOtherInputIsDroppedNotHeldBack)
{
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    EXPECT_FALSE(stopButton->isEnabled());
    bool buttonEnabledDuring = false;
    runWith([&] {
        buttonEnabledDuring = stopButton->isEnabled() && playback.isPlaying();
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::keyClick(other, Qt::Key_Space);
        // Neither the click nor the space on the other button may reach the sound; only the Esc
        // below stops it.
        EXPECT_EQ(sound.stops, 0);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_EQ(sound.stops, 1);
    EXPECT_TRUE(finished.cancelled());
    EXPECT_TRUE(buttonEnabledDuring);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(stopButton->isEnabled());
    // Nothing of what was dropped arrives afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks.count(), 0);
    // And the window takes clicks again.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(otherClicks.count(), 1);
}

TEST_F(OperatorPlaybackTest, TheStopButtonEndsThePlayback)
{
    runWith([&] { QTest::mouseClick(stopButton, Qt::LeftButton); });
    EXPECT_EQ(sound.stops, 1);
    EXPECT_TRUE(finished.cancelled());
}

TEST_F(OperatorPlaybackTest, ASoundThatEndsByItselfIsDone)
{
    // Work that returns true by itself, with no cancel, is reported as done.
    ASSERT_TRUE(playback.start([](kiv::Interrupt &) { return true; }, finishedHandler()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishedCalls > 0; }, 5000));
    EXPECT_TRUE(finished.done());
    EXPECT_FALSE(playback.isPlaying());
}

TEST_F(OperatorPlaybackTest, AnErrorOfThePlaybackReachesTheCaller)
{
    // The exception thrown inside the work is carried in the result and rethrown below with its
    // type kept, and the callback runs only once.
    ASSERT_TRUE(
        playback.start([](kiv::Interrupt &) -> bool { throw std::runtime_error("no such file"); },
                       finishedHandler()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishedCalls > 0; }, 5000));
    EXPECT_EQ(finishedCalls, 1);
    ASSERT_TRUE(finished.failed());
    EXPECT_THROW(std::rethrow_exception(finished.exception), std::runtime_error);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(stopButton->isEnabled());
}

// The window's loop is never held: start returns while the sound plays, a
// second command is refused meanwhile, and the close's endForClose tells the
// end at once, once, and has the announcer end the sound.
TEST_F(OperatorPlaybackTest, StartReturnsAtOnceAndTheCloseEndsThePlayback)
{
    QSignalSpy playing(&playback, &kiv::OperatorPlayback::playingChanged);
    ASSERT_TRUE(playback.start(endless(), finishedHandler()));
    EXPECT_TRUE(playback.isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([this] { return sound.started(); }, 5000));
    bool secondRan = false;
    // A second start while the first plays returns false and its work never runs, which secondRan
    // confirms after the announcer has gone idle.
    EXPECT_FALSE(playback.start([&secondRan](kiv::Interrupt &) { return secondRan = true; }));

    // endForClose tells the end synchronously, so finishedCalls is already 1 on the next line. The
    // sound itself stops later on the announcer's side, hence the wait for isIdle.
    playback.endForClose();
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(finished.cancelled());
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(stopButton->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return announcer.isIdle(); }, 5000));
    EXPECT_EQ(sound.stops, 1);
    // The answer the announcer posted arrives later and tells nothing twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(secondRan);
    // playingChanged fires once with true on start and once with false at the end; neither the
    // refused start nor the late answer adds a signal.
    ASSERT_EQ(playing.size(), 2);
    EXPECT_EQ(playing[0][0].toBool(), true);
    EXPECT_EQ(playing[1][0].toBool(), false);
}

#pragma once

#include "widgets/qor_MemDataSet.h"
#include "widgets/qor_dbNavigator.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A repeat timer that ticks only when the test says so.
class FakeRepeatTimer : public Tqor_NavRepeatTimer
{
public:
    void Start(int intervalMs) override
    {
        Interval = intervalMs;
        Active = true;
        ++Starts;
    }
    void SetInterval(int intervalMs) override { Interval = intervalMs; }
    void Stop() override { Active = false; }
    bool IsActive() const override { return Active; }
    // One tick, as the real timer would deliver it after Interval ms.
    void Fire()
    {
        if (Active && OnTimer)
            OnTimer();
    }

    int Interval = 0;
    bool Active = false;
    int Starts = 0;
};

// Answers the bar's questions from a script and records them and the beeps.
class ScriptedPrompts : public Tqor_NavPrompts
{
public:
    struct Question
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    QMessageBox::StandardButton Ask(QWidget *, QMessageBox::Icon icon, const QString &caption,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        Asked.append({icon, caption, text, buttons, defaultButton});
        if (Answers.isEmpty())
            return QMessageBox::NoButton;
        return Answers.takeFirst();
    }
    void Beep() override { ++Beeps; }

    QList<QMessageBox::StandardButton> Answers;
    QList<Question> Asked;
    int Beeps = 0;
};

// A bar with both seams replaced, over an in-memory set of (code, text) records.
struct NavFixture
{
    explicit NavFixture(int records = 3)
    {
        for (int i = 0; i < records; ++i)
            data.AddRecord({100 + i, QStringLiteral("record %1").arg(i)});
        auto scripted = std::make_unique<ScriptedPrompts>();
        prompts = scripted.get();
        bar.setPrompts(std::move(scripted));
        bar.setRepeatTimerFactory([this] {
            auto timer = std::make_unique<FakeRepeatTimer>();
            timers.push_back(timer.get());
            return timer;
        });
        data.Open();
        bar.setDataSource(&data);
    }

    Tqor_MemDataSet data{2};
    Tqor_DBNavigator bar;
    ScriptedPrompts *prompts = nullptr;
    std::vector<FakeRepeatTimer *> timers;
};

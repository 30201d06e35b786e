#pragma once

#include <QObject>

#include <array>
#include <atomic>

namespace kiv {

// The nine volume rows of the "Vol. Speaker" page without their widgets: row 0
// is the master row, row k (1 to 8) the level for k open zones. Each row has
// the up-down's value (the level itself) and the wheel that mirrors it. The
// window binds its controls to the signals and setters; the worker of automatic
// mode reads the values, each as one whole number, from its own thread.
class VolumeRows : public QObject
{
    Q_OBJECT

public:
    static constexpr int Count = 9;
    static constexpr int Master = 0;
    // The up-downs' range and step per click.
    static constexpr int Minimum = 0;
    static constexpr int Maximum = 100;
    static constexpr int Step = 5;

    explicit VolumeRows(QObject *parent = nullptr);

    // Any thread. A row number outside 0..8 reads as 0.
    int value(int row) const;
    int wheel(int row) const;

    // User-interface thread. Values are held to Minimum..Maximum as the
    // up-downs hold them; a row number outside 0..8 is ignored. The signals
    // come only for a real change.
    void setValue(int row, int value);
    void setWheel(int row, int value);

signals:
    void valueChanged(int row, int value);
    void wheelChanged(int row, int value);

private:
    std::array<std::atomic<int>, Count> m_values{};
    std::array<std::atomic<int>, Count> m_wheels{};
};

} // namespace kiv

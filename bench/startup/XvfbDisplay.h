#pragma once

#include <QString>

#include <sys/types.h>

// A private Xvfb server for one benchmark run: started on the first free
// display number, ended with the object.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // False (with the reason in error()) when no server came up.
    bool start(int width = 1280, int height = 1024);
    // start(), then this process's windows go to it (before QApplication).
    bool startForThisProcess();
    QString name() const { return m_name; } // ":N"
    QString error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QString m_name;
    QString m_error;
};

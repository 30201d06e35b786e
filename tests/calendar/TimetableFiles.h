#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <vector>

namespace kiv::test {

// A room as someone types it into a timetable file by hand.
struct RoomText
{
    int no;
    const char *name;
    QTime start;
    int drs;
    const char *status; // sts c_pra c_awl c_mid c_15 c_04 c_akh
};

// The section "Ruang" with the rooms given, as the settings file keeps it.
inline QByteArray RuangSection(const std::vector<RoomText> &rooms)
{
    QByteArray text = "[Ruang]\r\n";
    for (const RoomText &r : rooms) {
        const QByteArray n = QByteArray::number(r.no);
        text += "Ruang" + n + "=" + QByteArray(r.name) + "\r\n";
        text += "Drs" + n + "=" + QByteArray::number(r.drs) + "\r\n";
        text += "Awl" + n + "=" + r.start.toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\r\n";
        text += "Status" + n + "=" + QByteArray(r.status) + "\r\n";
    }
    return text;
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace kiv::test

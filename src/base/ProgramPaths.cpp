#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <mutex>

namespace kiv {
namespace {

std::mutex pathMutex;
QString appDir;
QString iniName;
std::atomic<int> screenWidth{0};
std::atomic<int> screenHeight{0};

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString AppDir()
{
    std::lock_guard<std::mutex> lock(pathMutex);
    if (appDir.isEmpty() && QCoreApplication::instance())
        appDir = withSlash(QCoreApplication::applicationDirPath());
    return appDir;
}

void SetAppDir(const QString &dir)
{
    std::lock_guard<std::mutex> lock(pathMutex);
    appDir = withSlash(dir);
}

QString IniName()
{
    std::lock_guard<std::mutex> lock(pathMutex);
    return iniName;
}

void SetIniName(const QString &name)
{
    std::lock_guard<std::mutex> lock(pathMutex);
    iniName = name;
}

QString IniNameFor(const QString &programFile)
{
    const QFileInfo info(programFile);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return base + QStringLiteral(".ini");
}

QString SettingsPath()
{
    return AppDir() + IniName();
}

int ScreenWidth()
{
    return screenWidth;
}

int ScreenHeight()
{
    return screenHeight;
}

void SetScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

} // namespace kiv

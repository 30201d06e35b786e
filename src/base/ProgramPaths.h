#pragma once

#include <QString>

namespace kiv {

// The program's folder, ending with "/": the settings file, Kiv.db3 and the
// folder "Sound" live there. One function, so an installed layout can map it
// elsewhere later.
QString AppDir();
void SetAppDir(const QString &dir); // tests and the start-up
// The settings file's name without its folder: the program file's name with
// its extension (if any) replaced by ".ini".
QString IniName();
void SetIniName(const QString &name);
QString IniNameFor(const QString &programFile);
// AppDir() + IniName().
QString SettingsPath();

int ScreenWidth();
int ScreenHeight();
void SetScreenSize(int width, int height);

} // namespace kiv

// kiv-ini FILE SECTION KEY [VALUE]: reads (three arguments) or writes (four) one
// value of a settings file with the program's own INI rules, so scripts set up
// the monitor exactly as the monitor itself would.
#include "base/Error.h"
#include "base/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: kiv-ini FILE SECTION KEY [VALUE]\n");
        return 2;
    }
    const QString file = QFileInfo(args[0]).absoluteFilePath();
    try {
        if (args.size() == 3)
            std::printf("%s\n", qPrintable(kiv::Ini_ReadString(file, args[1], args[2], QString())));
        else
            kiv::Ini_WriteString(file, args[1], args[2], args[3]);
    } catch (const kiv::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

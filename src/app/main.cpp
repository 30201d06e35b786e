// Kiv2_P: the program. Creates the window, then the data module, and runs the
// event loop.
#include "app/Kiv2_DM.h"
#include "app/Kiv2_U.h"
#include "app/TerminationSignals.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/ProgramPaths.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>

namespace {

void installMessageBoxes()
{
    kiv::SetErrorBoxHandler([](const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), text);
    });
    kiv::SetExceptionHandler([](const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
    });
}

} // namespace

int Kiv2_P(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kiv Monitor"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    kiv::SetAppDir(QCoreApplication::applicationDirPath());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        kiv::SetScreenSize(screen->geometry().width(), screen->geometry().height());
    kiv::App_SetFormats();
    kiv::SetIniName(kiv::IniNameFor(QCoreApplication::applicationFilePath()));
    installMessageBoxes();

    // SIGTERM and SIGINT end the program the way closing the window does; the
    // handler is in place before anything is written.
    TerminationSignals terminationSignals;

    kiv::SystemClock clock;
    TFKiv FKiv;
    TDM DM(clock, FKiv);

    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &FKiv,
                     [&FKiv](int) { FKiv.close(); });

    FKiv.show();
    return app.exec();
}

int main(int argc, char **argv)
{
    return Kiv2_P(argc, argv);
}

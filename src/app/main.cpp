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
#include <QFont>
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
    // The window is laid out for Tahoma; Linux rarely has it, and the wide
    // default face would cut the grid's times short.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});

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
                     [&FKiv](int) {
                         // An open message box has an event loop of its own;
                         // once the close has saved everything, end them all.
                         if (FKiv.close())
                             QApplication::exit(0);
                     });

    FKiv.show();
    return app.exec();
}

int main(int argc, char **argv)
{
    return Kiv2_P(argc, argv);
}

// Serves the status page with the tests' exam-morning fixture on 127.0.0.1,
// for looking at it in a browser (docs/status-page/make-screenshots.sh):
//   kiv-status-fixture [PORT] [ZONES] [LANGUAGE]
// prints the port in use and serves until it is ended. LANGUAGE is id (the
// default) or en.
#include "FixtureStatusSource.h"

#include "automatic/JournalText.h"
#include "base/Clock.h"
#include "language/ProgramLanguage.h"
#include "web/StatusServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    FixtureStatusSource source;
    if (args.size() > 2)
        FixtureStatusSource::setZonesOf(source.edit(), args.at(2));
    if (args.size() > 3) {
        QString problem;
        const auto language = kiv::ParseLanguage(args.at(3), &problem);
        if (!language) {
            QTextStream(stderr) << problem << '\n';
            return 2;
        }
        kiv::InstallProgramLanguage(app, *language);
    }
    // The journal in the program's language, as the program's own source
    // gives it.
    kiv::StatusSnapshot &s = source.edit();
    s.journalShown.clear();
    for (const QString &line : s.journal)
        s.journalShown << kiv::ShownJournalLine(line, s.now.date());
    kiv::SystemClock clock;
    kiv::StatusServer server(source, clock);
    kiv::StatusServer::Options options;
    options.port = args.size() > 1 ? quint16(args.at(1).toUInt()) : 0;
    const quint16 port = server.start(options);
    QTextStream out(stdout);
    if (port == 0) {
        QTextStream(stderr) << server.errorString() << '\n';
        return 1;
    }
    out << port << Qt::endl;
    return app.exec();
}

#include "audio/SoundServer.h"

#include "audio/PulseAudioEndpoint.h"
#include <QCoreApplication>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct SoundServerTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::SoundServer)
};

} // namespace

QString SoundServerProblem()
{
    const PulseAudioEndpoint probe;
    if (probe.isPresent())
        return QString();
    const QByteArray server = qgetenv("PULSE_SERVER");
    return server.isEmpty() ? SoundServerTexts::tr("server suara tidak menjawab")
                            : SoundServerTexts::tr("server suara di %1 tidak menjawab")
                                  .arg(QString::fromLocal8Bit(server));
}

} // namespace kiv

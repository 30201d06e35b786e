// A program that plays a list through ProcessListPlayer and says "begun" on
// its standard output when the first file has begun: the test kills it there
// and looks whether its kiv-play goes too.
//
//   kiv_play_parent_probe SINK FILE...

#include "announce/ProcessListPlayer.h"

#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kiv_play_parent_probe SINK FILE...\n");
        return 2;
    }
    QStringList paths;
    for (int i = 2; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    kiv::ProcessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{QString::fromLocal8Bit(argv[1]), {}, {}});
    player.setObserver([](const kiv::PlaybackEvent &e) {
        if (e.kind == kiv::PlaybackEvent::Begin) {
            std::printf("begun\n");
            std::fflush(stdout);
        }
    });
    try {
        return player.playList(paths) ? 0 : 1;
    } catch (...) {
        return 3;
    }
}

/*
 * Stores each delay box's value into its atomic, clamped to that box's range; an unknown tag
 * changes nothing.
 */
#include "announce/Delays.h"

#include <algorithm>

namespace kiv {

void Delays::set(int tag, int value)
{
    switch (tag) {
    case Mp3Tag:
        // For example, 250 stores 100 and -5 stores 0.
        m_mp3.store(std::clamp(value, 0, MaxMp3Seconds));
        break;
    case BrowserTag:
        m_browser.store(std::clamp(value, 0, MaxBrowserSeconds));
        break;
    case ComTxTag:
        m_comTx.store(std::clamp(value, 0, MaxComTxMs));
        break;
    default:
        break;
    }
}

} // namespace kiv

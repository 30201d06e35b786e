#include "announce/Delays.h"

namespace kiv {

void Delays::dly_ud_mp3Changing(int tag, int value)
{
    switch (tag) {
    case Mp3Tag:
        m_mp3.store(value);
        break;
    case BrowserTag:
        m_browser.store(value);
        break;
    case ComTxTag:
        m_comTx.store(value);
        break;
    default:
        break;
    }
}

} // namespace kiv

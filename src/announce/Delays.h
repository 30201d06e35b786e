#pragma once

#include <atomic>

namespace kiv {

// The three delay boxes of the "Misc" page, mirrored as whole values that the
// worker reads without locks.
class Delays
{
public:
    enum Tag { Mp3Tag = 0, BrowserTag = 1, ComTxTag = 2 };
    // The largest value each box takes; the least is 0.
    static constexpr int MaxMp3Seconds = 100;
    static constexpr int MaxBrowserSeconds = 100;
    static constexpr int MaxComTxMs = 1000;

    // The delay `tag` takes `value`, held within its range (a settings file
    // edited by hand may say anything): what the up-downs dly_ud_mp3,
    // dly_ud_brw and dly_ud_CTX set (dly_ud_mp3Changing). Another tag does
    // nothing.
    void set(int tag, int value);

    // "Delay MP3 (detik) :": kept and saved, read by no playback step.
    int Mp3Delay() const { return m_mp3.load(); }
    // "Delay Browser (detik) :", used as milliseconds before opening the browser.
    int BrowserDelay() const { return m_browser.load(); }
    // "Delay Com-TX (mDtk) :", milliseconds after each zone code.
    int ComTxDelay() const { return m_comTx.load(); }

private:
    std::atomic<int> m_mp3{0};
    std::atomic<int> m_browser{0};
    std::atomic<int> m_comTx{300};
};

} // namespace kiv

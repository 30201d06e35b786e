#pragma once

#include <array>
#include <string>

namespace kivsim {

// The relay controller's own logic, apart from the pseudo-terminal: eight
// zones, codes 1..8 switch a zone on, 17 switches all off, and each of these
// codes is answered with the status line.
class RelayController
{
public:
    static constexpr int ZoneCount = 8;
    static constexpr unsigned char AllOffCode = 17;

    // stuckZone: a zone (1..8) that never switches on; 0 for none.
    explicit RelayController(int stuckZone = 0) : m_stuckZone(stuckZone) {}

    // Applies a received byte; true when the controller answers it.
    bool receive(unsigned char byte);
    // "[" + eight zone characters + "]", without line end.
    std::string statusLine() const;

private:
    int m_stuckZone;
    std::array<bool, ZoneCount> m_on{};
};

} // namespace kivsim

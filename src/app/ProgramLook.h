#pragma once

namespace kiv {

// The application's name, style and fonts, as the window is laid out for
// them; called once the QApplication exists, before any window is made.
void ApplyProgramLook();

} // namespace kiv

#pragma once

#include "automatic/AutomaticModeView.h"

class TDM;

// What the data module needs of the main window, and nothing more: the window
// binds its controls to the data module's objects once they exist (step 4 of
// the start), and shows what automatic mode shows. The data module knows no
// control of the window; the window includes the data module, never the
// other way round.
class MonitorWindowView : public kiv::AutomaticModeView
{
public:
    virtual void attachDataModule(TDM &dm) = 0;
};

// State the front end's parts hand to each other outside any one document.
#pragma once

namespace korvex {

struct GuiGlobals {
    // Layout of the operating-conditions file: 1 the optimiser's dual layout, 0 the normal one.
    int g_nDualMode = 0;
    // Which half of the dual conditions is labelled, converted or written: 0 evaporator, 1 condenser.
    int g_bDualCondenserPass = 0;
    // The velocity-profile dialog ended with OK.
    int g_bProfileAccepted = 0;
    // The tube the view's context menu was opened on (-1 none).
    int g_nContextTube = -1;
};

extern GuiGlobals GUI;

}  // namespace korvex

// State the view layer hands from the view's tube menu to the document's tube commands.
#pragma once

namespace korvex {

class CCoilView;

struct ViewGlobals {
    // The view that raised the tube menu; repainted after a mark changes.
    CCoilView* g_pCoilView = nullptr;
};

extern ViewGlobals VIEWS;

}  // namespace korvex

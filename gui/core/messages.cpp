#include "messages.h"

#include "opcdata.h"
#include "optparams.h"

namespace korvex {

bool RecordedMessages::editOptimizerParams(Orvik_ParamsDlg& working) {
    if (editParams) editParams(working);
    return paramsOk;
}

bool RecordedMessages::editConditions(EditOpc& opc) {
    if (editOpc) editOpc(opc);
    return opcOk;
}

}  // namespace korvex

#include "messages.h"

#include "optparams.h"

namespace korvex {

bool RecordedMessages::editOptimizerParams(Orvik_ParamsDlg& working) {
    if (editParams) editParams(working);
    return paramsOk;
}

}  // namespace korvex

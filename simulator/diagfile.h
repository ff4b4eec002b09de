// The diagnostics file "diag\diag.res": one message per record, appended in order.
#pragma once

#include <string>

namespace frimo {

// Appends one record; a file that cannot be opened loses the message (it is advisory).
void DIAGWRITE(const std::string& record);

}  // namespace frimo

// Setup of a fluid system and the routines that prepare or adjust one.
#pragma once

#include "veltrix.h"

#include <string>
#include <string_view>
#include <vector>

#include "vxtypes.h"

namespace veltrix {

inline constexpr int kVersionCode = 100000;
inline constexpr const char* kVersionText = "10.0";

void MODQUERY(int comp, std::string_view kind, std::string& code, std::string& text);
void NCSET(int nc);
void GERG08(int onoff, int& errcode, std::string& errmsg);

}  // namespace veltrix

// Setup of a fluid system and the routines that prepare or adjust one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kVersionCode = 100000;
inline constexpr const char* kVersionText = "10.0";

void MODQUERY(int comp, std::string_view kind, std::string& code, std::string& text);
void NCSET(int nc);
void GERG08(int onoff, int& errcode, std::string& errmsg);

// The file at path as it is now (not readable: size and hash 0).
FileStamp fileStamp(std::string_view path);
// The file was edited or replaced since it was stamped. One that can no longer be read has
// not changed: what was loaded from it is all there is.
bool fileChanged(const FileStamp& stamp);

}  // namespace veltrix

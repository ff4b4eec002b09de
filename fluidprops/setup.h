// Setup of a fluid system and the routines that prepare or adjust one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vxtypes.h"

namespace veltrix {

inline constexpr int kVersionCode = 100000;
inline constexpr const char* kVersionText = "10.0";

struct SetupArea {
    std::string refcode = "   ";   // reference-state code of the setup, kept for the reference state
    int igerg08 = 0;                // 0 off, 1 on and waiting, 2 active, -1 off and waiting
    int lgerg08 = 0;                // GERG-2008 in force
};
inline SetupArea SETUPAREA;

// files[i-1] names the file of component i.
// nc = -1: version query (errcode 100000, errmsg "10.0"); nc = -2: number of loaded components.
void SETUP(int nc, const std::vector<std::string>& files, std::string_view bncfile,
           std::string_view refcode, int& errcode, std::string& errmsg);
// names: up to 10000 characters holding the file names, separated by any of ";*#|".
void SETUP0(int nc, std::string_view names, std::string_view bncfile, std::string_view refcode,
            int& errcode, std::string& errmsg);
// Stores a model request for the next SETUP; compcodes[i-1] is the code of component i.
void SETMOD(int nc, std::string_view kind, std::string_view mixcode,
            const std::vector<std::string>& compcodes, int& errcode, std::string& errmsg);
void MODQUERY(int comp, std::string_view kind, std::string& code, std::string& text);
void NCSET(int nc);
void SELPURE(int comp);
void GERG08(int onoff, int& errcode, std::string& errmsg);
// Resets caches and saved states; level 2 and above also the switches.
void CLRSTATE(int level);

}  // namespace veltrix

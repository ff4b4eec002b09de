// Finding data files (fluid, binary-parameter and predefined-mixture files) by their short
// names, and the directory texts that go with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vxtypes.h"

#include "recio.h"

namespace veltrix {

// Directory texts of the search (255 characters, blank-padded).
struct FldpathArea {
    std::string hfldpath = blankText();  // fluid directory: ADDPATH puts it before companion files
    std::string hpath = blankText();     // folder of the PATH command, tried before bare names
    std::string altname = blankText();   // second spelling of the current file name (from FLDALIAS)
    // Names the calling program gave SETUP (component files, binary-parameter file). The caller
    // is trusted: these, and companions in their folders, may be absolute or lead elsewhere;
    // names read from file contents stay below the folders they are put into.
    std::vector<std::string> callerNames;
};
inline FldpathArea FLDPATH;

// Forgets VXprefix as read, to be read again (tests).
void resetVxprefix();
// VXprefix as read: state 0 not read yet, -1 absent, empty or refused, else the length of
// value (tests).
int vxprefixState();
const std::string& vxprefixValue();

inline constexpr int kTriedMax = 150;                      // names remembered by one search
inline constexpr const char* kSearchLog = "filename.dat";  // candidate log under DEBUG 2

// Looks for name in the configured and default folders and leaves the first candidate that
// opens connected to unit. kind 2: predefined-mixture file, else fluid or binary-parameter
// file. errcode 0 and found = the candidate opened (forward slashes), or errcode 101 and found
// = name with nothing open. errmsg is always blank: the callers word the failure.
// A name that could leave those folders (a drive, a leading separator, a ".." step) or that
// does not fit in 255 characters is refused at once with 101; a leading folder that the
// library itself configured or searches by default is exempt from the first two.
void LOCFLD(int slot, recio::InFile& unit, std::string_view name, std::string& found, int kind, int& errcode,
            std::string& errmsg);

// One candidate of the search: normalised in place ("\" becomes "/"), refused when it is a
// drive form under skip > 0, a malformed drive form, longer than 255 characters, holds a NUL,
// or was tried before (list, count); otherwise remembered, logged under DEBUG 2 and opened.
// status 0: opened. A refusal under skip leaves status as the caller set it, else it is not 0.
void TRYOPEN(recio::InFile& unit, int& count, int skip, int& status, std::string& candidate,
             std::vector<std::string>& list);

// Puts a companion file name into the fluid directory, else next to the file ref names.
void ADDPATH(std::string_view ref, std::string& name);

void PATHSET(std::string_view dir);
void PATHGET(std::string& dir);

}  // namespace veltrix

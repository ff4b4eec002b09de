// Error recording: every error or warning of the library is recorded through RECERR and
// worded by ERRTEXT through the message table.
#pragma once

#include <string>
#include <string_view>

#include "veltrix.h"
#include "vxtypes.h"

namespace veltrix {

// Request codes passed as value 3 of RECERR.
inline constexpr double kErrHandOutSaved = 999.0;
inline constexpr double kErrReissue = 998.0;
inline constexpr double kErrSave = -9999970.0;

struct ErrStateArea {
    int ierrnum = 0;
    int ierrint = 0;
    std::string herrname = blankText();
    std::string herrextra = blankText();
    int nerrname = 0;
    int nerrextra = 0;
    double errval1 = 0, errval2 = 0, errval3 = 0;
    int ierrsaved = 0;
    int ierrsavedint = 0;
    std::string herrsaved = blankText();
    int isavedout = 0;
    int ierrdepth = 0;  // message-suppression depth; +-1000 are the RETURN ERRORS modes
};
inline ErrStateArea ERRSTATE;

// errmsg is a 255-character blank-padded text on return.
void RECERR(int number, int intInsert, std::string_view name, std::string_view extra, double v1, double v2, double v3,
            int& errcode, std::string& errmsg, int nameLen, int extraLen);
// Convenience form: the significant lengths are those of the trimmed texts.
void RECERR(int number, int intInsert, std::string_view name, std::string_view extra, double v1, double v2, double v3,
            int& errcode, std::string& errmsg);

void KEEPERR(int& kept, int& pending, std::string& keptText, std::string& pendingText);

// Raises the suppression depth for the lifetime of the guard (inner errors are handled by the caller).
class ErrQuiet {
public:
    ErrQuiet() { ++ERRSTATE.ierrdepth; }
    ~ErrQuiet() { --ERRSTATE.ierrdepth; }
    ErrQuiet(const ErrQuiet&) = delete;
    ErrQuiet& operator=(const ErrQuiet&) = delete;
};

// Sets errcode 0 and errmsg blank, as every public routine does on entry.
// Filled in place: a caller that keeps its message buffer pays no allocation per call.
inline void clearErr(int& errcode, std::string& errmsg) {
    errcode = 0;
    errmsg.assign(kTextLen, ' ');
}

}  // namespace veltrix

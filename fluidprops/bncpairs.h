// Binary mixture parameters: load state of the binary-parameter file.
#pragma once

namespace veltrix {

struct BncpairsArea {
    int ihmxmxm = 0;        // model definitions loaded
    int nbncrec = 0;        // pair records stored
    double bncversion = 0;  // file version
};
inline BncpairsArea BNCPAIRS;

}  // namespace veltrix

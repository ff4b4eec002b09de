// Extended-corresponding-states components: the block reader and the shape factors.
// Component i is evaluated through the reference fluid in slot 20 + i.
#pragma once

#include <array>
#include <string>

#include "core/ecscoef.h"
#include "core/libstate.h"

#include "recio.h"

namespace veltrix {

// Reads the block after its model-code line into component slot icomp (1..20). Returns the
// reference fluid's file name (255 characters) and model code (3 characters).
void RDECS(recio::InFile& unit, int icomp, std::string& hreffile, std::string& hrefmodel, int& errcode,
           std::string& errmsg);

// Temperature shape factor f with df/dT, d2f/dT2, df/dD, d2f/dD2; the sixth output is always 0.
void ECSTHETA(int icomp, double t, double d, double& f, double& dfdt, double& d2fdt2, double& dfdd, double& d2fdd2,
              double& sixth);
// Density shape factor h with dh/dT, d2h/dT2, dh/dD, d2h/dD2; the sixth output is always 0.
void ECSPHI(int icomp, double t, double d, double& h, double& dhdt, double& d2hdt2, double& dhdd, double& d2hdd2,
            double& sixth);

}  // namespace veltrix

// Prints the version of the fluid-property library, as its setup reports it.
#include <iostream>
#include <string>
#include <vector>

#include "setup/setup.h"

int main() {
    int errcode = 0;
    std::string errmsg;
    veltrix::SETUP(-1, {}, "", "", errcode, errmsg);
    std::cout << "Veltrix " << veltrix::rtrim(errmsg) << " (version code " << errcode << ")\n";
    return errcode == veltrix::kVersionCode ? 0 : 1;
}

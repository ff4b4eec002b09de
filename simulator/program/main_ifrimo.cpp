// ifrimo: the quiet build, started by the optimiser once per design.
#include <platform.h>

#include "program/simmain.h"

int main() {
    platform::hold_standard_streams();
    return frimo::runProgram(1);
}

// ifrimo: the quiet build, started by the optimiser once per design.
#include "program/simmain.h"

#include <platform.h>

int main() {
    platform::hold_standard_streams();
    return frimo::runProgram(1);
}

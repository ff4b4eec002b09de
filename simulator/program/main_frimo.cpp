// Frimo5.0: the interactive build, started by the front end.
#include <platform.h>

#include "program/simmain.h"

int main() {
    platform::hold_standard_streams();
    return frimo::runProgram(0);
}

// Frimo5.0: the interactive build, started by the front end.
#include "program/simmain.h"

#include <platform.h>

int main() {
    platform::hold_standard_streams();
    return frimo::runProgram(0);
}

// Frimo5.0: the interactive build, started by the front end.
#include "program/simmain.h"

int main() { return frimo::runProgram(0); }

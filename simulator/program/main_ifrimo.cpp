// ifrimo: the quiet build, started by the optimiser once per design.
#include "program/simmain.h"

int main() { return frimo::runProgram(1); }

// lum: the rule learner. Reads its tables from standard input, prints to standard output.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "lum_run.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    return lum::run_learner(input, stdout);
}

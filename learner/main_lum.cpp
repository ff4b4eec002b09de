// lum: the rule learner. Reads its tables from standard input, prints to standard output.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#include "alloc.h"
#include "lum_run.h"
#include "syntax.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::string input;
    try {
        std::string refusal;
        if (!lum::read_input(std::cin, input, refusal)) {
            std::fputs(refusal.c_str(), stdout);
            return lum::kInputErrorStatus;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lum: out of memory\n");
        return lum::kAllocErrorStatus;
    }
    return lum::run_learner(input, stdout);
}

/*
 * Runs the learner in-process for the tests and gives back its status and text. Both entry points
 * reset the learner's global state first and copy its output into the Result; the records stay
 * behind in lum::st() and belong to the latest call only. The other functions serve the checks:
 * stored outputs on disk, and the attribute values held in a bit vector.
 */
#include "helpers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bits.h"
#include "lum_run.h"
#include "tables.h"

namespace lumtest {

const char* const kBase =
    "GeneralDomains\n"
    "AttributeType AttrDomainSize AttrDomName\n"
    "nom 5 letters\n"
    "lin 5 steps\n"
    "cyc 5 ring\n"
    "\n"
    "TableOfAttributes\n"
    "AttributeNo AttributeName\n"
    "1 x1.letters\n"
    "2 x2.steps\n"
    "3 x3.letters\n"
    "4 x4.ring\n"
    "\n"
    "letters-ValueNames\n"
    "AttrValueNo AttrValueName\n"
    "0 a\n1 b\n2 c\n3 d\n4 e\n"
    "\n";

Result parse(const std::string& input) {
    lum::reset_state();
    Result r;
    try {
        lum::read_input(input);
        r.status = 0;
    } catch (const lum::Exit& e) {
        r.status = e.status;
    }
    r.out = lum::st().out;
    return r;
}

Result run(const std::string& input) {
    lum::reset_state();
    Result r;
    r.status = lum::run_learner(input, nullptr);
    r.out = lum::st().out;
    return r;
}

// A file that cannot be opened gives an empty string, so a caller that needs the text must check
// for that.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string golden(const std::string& name, const std::string& actual) {
    std::string path = std::string(LEARNER_TEST_DATA) + "/" + name;
    // The variable counts as set whatever its value; returning actual makes the caller's
    // comparison hold while the file is rewritten.
    if (std::getenv("KORVEX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return actual;
    }
    return read_file(path);
}

bool has(const lum::Bits& v, int attr, int value) { return lum::a_testvalue(v, attr, value); }

std::string values(const lum::Bits& v, int attr) {
    std::string s;
    for (int k = 0; k < lum::attrsize(attr); ++k)
        if (has(v, attr, k)) s += (s.empty() ? "" : ",") + std::to_string(k);
    return s;
}

}  // namespace lumtest

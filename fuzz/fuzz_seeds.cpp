// The optimiser's seed-file readers on arbitrary bytes as the seed file of the example's
// parameters (36 tubes in 3 rows): the first line for the hairpin orientation, then every line
// as the tokens of a hairpin seed and as a seed design.
#include <vector>

#include <design.h>
#include <first_population.h>
#include <hairpin.h>
#include <orvik_state.h>
#include <params.h>

#include "scratch.h"

namespace {

const orvik::ParamsArea& exampleParameters() {
    static const orvik::ParamsArea params = [] {
        fuzz::scratchFolder();
        fuzz::putFile("orvik.par", fuzz::kData / "examples" / "orvik" / "orvik.par");
        orvik::PARAMS = orvik::ParamsArea{};
        if (orvik::read_parameters() != 0) std::abort();
        return orvik::PARAMS;
    }();
    return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvik::PARAMS = exampleParameters();
    const int n = orvik::PARAMS.NUMBEROFTUBES;
    orvik::size_design_arrays(n);
    fuzz::put(orvik::PARAMS.INITPOPFILE, data, size);
    std::vector<int> preds;
    orvik::read_first_seed(orvik::PARAMS.full_tube_count, &preds);
    std::ifstream in(orvik::PARAMS.INITPOPFILE, std::ios::binary);
    std::string line, why;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        orvik::read_seed_tokens(line, n, preds);
        if (!orvik::parse_seed_line(line, why)) continue;
        // A usable seed becomes a member as the first generation stores it.
        std::vector<std::uint8_t> packed;
        orvik::pack_design(packed);
        orvik::unpack_design(packed);
    }
    return 0;
}

// The input echo: one golden per InputToPrint code, over a fixture with every kind of table.
#include <gtest/gtest.h>

#include "echo.h"
#include "helpers.h"
#include "out.h"

using namespace lum;

namespace {

// Parses the input, then echoes one of its runs under the given codes. Runs count from 1, and the
// input must define at least runno of them.
std::string echo_of(const std::string& input, const std::string& codes, int runno = 1) {
    auto r = lumtest::parse(input);
    EXPECT_EQ(r.status, 0) << r.out;
    Run* run = st().runs;
    for (int k = 1; k < runno && run; ++k) run = run->next;
    // Drops whatever parsing printed, so the text returned is the echo alone.
    st().out.clear();
    // Replaces the codes the input gave this run, which lets one fixture serve every code.
    run->InputToPrint = codes;
    echoinput(run);
    return st().out;
}

}  // namespace

TEST(Echo, EveryCodeAgainstItsGolden) {
    const std::string input = lumtest::read_file(std::string(LEARNER_TEST_DATA) + "/echo_input.lum");
    // read_file gives an empty string for a missing fixture, so the test stops here instead of
    // comparing echoes of nothing.
    ASSERT_FALSE(input.empty());
    for (char c : std::string("tpdvnsceqfhibal0 xmwzg")) {
        // The blank code is spelled out to keep a space out of the file name: echo_blank.txt, but
        // echo_t.txt for t.
        std::string name = std::string("echo_") + (c == ' ' ? std::string("blank") : std::string(1, c)) + ".txt";
        std::string got = echo_of(input, std::string(1, c));
        EXPECT_EQ(got, lumtest::golden(name, got)) << "code " << c;
    }
    // The second run: rules-before-quit columns, noisy data and its own criteria.
    std::string got = echo_of(input, "p", 2);
    EXPECT_EQ(got, lumtest::golden("echo_p_run2.txt", got));
}

TEST(Echo, PrintsNothingForTheOptimisersCode) {
    const std::string input = lumtest::read_file(std::string(LEARNER_TEST_DATA) + "/echo_input.lum");
    EXPECT_EQ(echo_of(input, "0"), "");
    EXPECT_EQ(echo_of(input, "x"), "");
    // Unlike 0 and x, which are accepted silently, an unknown code is reported and skipped.
    EXPECT_EQ(echo_of(input, "g"), "\n bad echo code--g--ignored\n\n");
}

TEST(Echo, ParametersWithoutRulesBeforeQuitOrTests) {
    // kBase has no ParametersTable, so the run echoed holds default settings; only the p under
    // InputToPrint comes from echo_of.
    std::string got = echo_of(std::string(lumtest::kBase), "p");
    EXPECT_EQ(got,
              "\n  ParametersTable\n"
              "  Experiment   InterruleRel   InputToPrint  PrintTrainTime\n"
              "          1      ic            p                  yes     \n"
              "\n  ParametersTable\n"
              " Experiment  InconsistencyResolve  GenLevel  RuleWtsToPrint  ScopeOfSearch\n"
              "         1       neg                mini      rule              1            \n"
              "\n  ParametersTable\n"
              " Experiment  CriteriaTable  NoisyData\n"
              "         1      default       no\n"
              "\n");
}

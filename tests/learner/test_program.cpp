// The program spine: runs, echo before learning, exit status.
#include <gtest/gtest.h>

#include "helpers.h"
#include "nodes.h"

using namespace lum;
using lumtest::kBase;
using lumtest::run;

// The whole output is compared, so one extra echoed line fails the test. Run 1 asks for 0 and run
// 2 for t, yet just the heading of the empty job table appears. TestGivenRules comes out true
// although the input does not set it.
TEST(Program, NoExamplesAndNoRulesOnlyEchoes) {
    auto r = run(std::string(kBase) + "ParametersTable\nExperiment InputToPrint\n1 0\n2 t\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(st().runs->TestGivenRules);
    EXPECT_EQ(r.out, "\n  JobName\n    #   JobDescription\n\n");
}

// Row 3 follows row 1; the gap must stop the program before it echoes the table, so the table's
// name may not appear.
TEST(Program, SyntaxErrorPrintsNoRun) {
    auto r = run(std::string(kBase) + "ParametersTable\nExperiment InputToPrint\n1 pv\n3 pv\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.find("ParametersTable"), std::string::npos);
    EXPECT_NE(r.out.find("row out of sequence:  3\n"), std::string::npos);
}

TEST(Program, TestGivenRulesTakesTheTestEventsAsTraining) {
    auto r = run(std::string(kBase) +
                 "ParametersTable\nTestGivenRules InputToPrint\nyes 0\n"
                 "\nExamplesToTrain\nx1 x2 x3 x4 Class\na 1 a 1 Pos\nb 1 a 1 Neg\n"
                 "\nExamplesToTest\nx1 x2 x3 x4 ExampleRepetitions Class\nc 1 a 1 3 Pos\nd 1 a 1 1 Pos\n");
    Concept* pos = st().classes->cpt;
    EXPECT_EQ(pos->trhead, pos->tshead);  // testing then counts the rules' u (none here)
    EXPECT_EQ(r.status, 0);
    // Events are numbered by row: the first row's 3 repetitions do not move the second row to 4,
    // and the training rows do not count either.
    EXPECT_EQ(st().classes->tshead->number, 1);
    EXPECT_EQ(st().classes->tshead->next->number, 2);
    (void)r;
}

TEST(Program, EchoComesBeforeTheRules) {
    auto r = run(std::string(kBase) + "ExamplesToTrain\nx1 x2 x3 x4 Class\na 1 a 1 Pos\nb 1 a 1 Neg\n");
    EXPECT_EQ(r.status, 0);
    size_t echo = r.out.find("\n  TableOfAttributes\n"), rules = r.out.find("  Class is Pos if:\n");
    ASSERT_NE(echo, std::string::npos);
    ASSERT_NE(rules, std::string::npos);
    EXPECT_LT(echo, rules);
    // The label alone is matched, since the time differs between runs.
    EXPECT_NE(r.out.find("\n\n/* This learning used:\n     System time: "), std::string::npos);
}

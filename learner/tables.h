// The table reader: registration of table and column keywords, the reading loop and headers.
#pragma once

#include <string>

namespace lum {

// What a cell does when read: each column of kColumns (tables.cpp) carries one, applycell acts
// on it. A table's "row" code is applied once before the first cell of each row; the number
// columns ("#", "AttributeNo", "ExampleNo", "RuleNo") and the expression columns of "arules",
// "lrules" and "inghypo" do nothing.
enum CellCode {
    // JobName
    CELL_JOB_ROW = 1,
    CELL_ROW_NUMBER = 2,
    CELL_JOB_DESCRIPTION = 3,
    // GeneralDomains
    CELL_DOMAIN_ROW = 4,
    CELL_DOMAIN_NAME = 5,
    CELL_DOMAIN_COST = 6,
    CELL_DOMAIN_TYPE = 7,
    CELL_DOMAIN_SIZE = 8,
    CELL_DOMAIN_SCOPE = 9,
    // TableOfAttributes
    CELL_ATTRIBUTE_ROW = 10,
    CELL_ATTRIBUTE_NAME = 11,
    CELL_ATTRIBUTE_COST = 12,
    CELL_ATTRIBUTE_TYPE = 13,
    CELL_ATTRIBUTE_SIZE = 14,
    CELL_ATTRIBUTE_SCOPE = 15,
    // ValueNames
    CELL_VALUE_ROW = 16,
    CELL_VALUE_NO = 17,
    CELL_VALUE_NAME = 18,
    // AttrStructure
    CELL_STRUCTURE_ROW = 19,
    CELL_VALUE_PARENT = 20,
    CELL_PARENT_VALUE_RANK = 21,
    CELL_SUBVALUE_LIST = 22,
    // CriteriaList
    CELL_CRITERION_ROW = 23,
    CELL_CRITERION_NAME = 24,
    CELL_CRITERION_TOLERANCE = 25,
    // ExamplesToTrain: the attribute cells by the attribute's kind, " int", " char" or " real"
    CELL_TRAIN_ROW = 26,
    CELL_TRAIN_INT = 27,
    CELL_TRAIN_CHAR = 28,
    CELL_TRAIN_REAL = 29,
    CELL_TRAIN_KEY = 30,
    CELL_TRAIN_REPETITIONS = 31,
    CELL_TRAIN_CLASS = 68,
    // ExamplesToTest, the same cells
    CELL_TEST_ROW = 32,
    CELL_TEST_INT = 33,
    CELL_TEST_CHAR = 34,
    CELL_TEST_REAL = 35,
    CELL_TEST_KEY = 36,
    CELL_TEST_REPETITIONS = 37,
    CELL_TEST_CLASS = 69,
    // ParametersTable
    CELL_PARAMETERS_ROW = 39,
    CELL_EXPERIMENT = 40,
    CELL_INCONSISTENCY_RESOLVE = 41,
    CELL_CRITERIA_TABLE = 42,
    CELL_INPUT_TO_PRINT = 43,
    CELL_PRETTY_PRINT = 44,
    CELL_SCOPE_OF_SEARCH = 46,
    CELL_INTERRULE_REL = 47,
    CELL_NEGS_BEFORE_QUIT = 48,
    CELL_NOISY_DATA = 49,
    CELL_RULES_BEFORE_QUIT = 51,
    CELL_RULE_QUALITY_TOLERANCE = 53,
    CELL_TESTING_INSTRUCTIONS = 54,
    CELL_TEST_GIVEN_RULES = 55,
    CELL_GEN_LEVEL = 58,
    CELL_REMOVE_FLEX_RULES = 59,
    CELL_PRINT_TRAIN_TIME = 60,
    CELL_RULE_WTS_TO_PRINT = 61,
    // InputRuleset and LearnedRuleset
    CELL_RULE_ROW = 62,
    CELL_RULE = 63,
    // Children
    CELL_CHILDREN_ROW = 65,
    CELL_SUBCLASS = 66,
    CELL_SUBCLASS_EXAMPLES = 67,
    // arules, lrules, inghypo
    CELL_AEXPR_ROW = 75,
    CELL_AEXPR = 76,
    CELL_LEXPR_ROW = 78,
    CELL_LEXPR = 79,
    CELL_TCPX_ROW = 80,
    CELL_TCPX = 81,
    // AttrSelectCriteria
    CELL_ATTRSEL_CRITERION = 85,
    CELL_ATTRSEL_THRESHOLD = 86,
    CELL_ATTRSEL_ROW = 87,
};

void readtables();
void readheader();
void applycell(int code);  // a CellCode
void addtable(const std::string& name, int id);
void addcolumn(const std::string& name, int table, int code, int type);

// Reads the whole input text (held in memory) into the records.
void read_input(const std::string& text);

}  // namespace lum

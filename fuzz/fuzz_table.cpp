// The property-table reader on arbitrary bytes as the table selector file.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("Table/Table.evp", data, size);
    frimo::RUNCTL = frimo::RunctlArea{};
    frimo::PTABLE.TABFILE = "table\\TABLE.EVP";
    fuzz::call([] { frimo::RDTABLE(1); });
    return 0;
}

// Shared areas reset per test and the records a writer produces, captured as text.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "coil/cirset.h"

namespace restest {

inline std::vector<std::string> capture(const std::function<void(recio::OutFile&)>& writer) {
    std::ostringstream os;
    recio::OutFile unit;
    unit.attach(os, "capture");
    writer(unit);
    unit.close();
    std::vector<std::string> records;
    std::istringstream in(os.str());
    for (std::string line; std::getline(in, line);) records.push_back(line);
    return records;
}

// caption placed from column 1 and the rest from column col, as a T descriptor places it.
inline std::string at(std::string caption, std::size_t col, const std::string& rest) {
    caption.resize(col - 1, ' ');
    return caption + rest;
}

inline std::string padRight(std::string s, std::size_t w) {
    s.resize(w, ' ');
    return s;
}

class Areas : public ::testing::Test {
protected:
    void SetUp() override {
        frimo::RUNCTL = frimo::RunctlArea{};
        frimo::COILDAT = frimo::CoildatArea{};
        frimo::HXRES = frimo::HxresArea{};
        frimo::TUBERES = frimo::TuberesArea{};
        frimo::CIRCDAT = frimo::CircdatArea{};
        frimo::PTABLE.TABTITLE.clear();
        frimo::REFMIX = frimo::RefmixArea{};
    }
};

}  // namespace restest

// The echo of the input tables that a run's InputToPrint asks for.
#pragma once

#include <string>

#include "state.h"

namespace lum {

void echoinput(Run* run);
void prtchildren(const Concept* c);
void prtvaluepad(int v, int attr, int width);

void echo_jobs();
void echo_parameters();
void echo_domains();
void echo_attributes();
void echo_valuenames(const std::string& name);
void echo_structure(const std::string& name);
void echo_criteria(const std::string& name);
void echo_examples(const std::string& name, bool test);
void echo_inputrules(const std::string& name);

}  // namespace lum

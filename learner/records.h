// Run, domain, class and criteria records: constructors, lookups and the automatic run parameters.
#pragma once

#include <string>

#include "state.h"

namespace lum {

Run* newrun(bool first, int number);
bool findcriteria(const std::string& name);
CritTable* criteria_named(const std::string& name);
Domain* newdomain();
Domain* domain_named(const std::string& name);
ClassRec* findclass(ClassRec* list, const std::string& name);
// Finds or creates the top-level class of that name (with its concept).
ClassRec* topclass(const std::string& name);
// A top-level class of that name, else a sub-concept under a top-level class, class by class.
Concept* lookup_concept(const std::string& name, ClassRec** top);
void autoparams();

}  // namespace lum

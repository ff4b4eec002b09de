/*
 * Number conversions that keep to the "C" locale whatever the program has set: strtodC and strtofC
 * pass it explicitly, and a CNumericScope makes it the calling thread's locale until destroyed.
 */
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "recio_detail.h"

namespace recio {

namespace {

locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

CNumericScope::CNumericScope() : previous_(uselocale(cLocale())) {}

CNumericScope::~CNumericScope() { uselocale(static_cast<locale_t>(previous_)); }

double strtodC(const char* text, char** end) { return strtod_l(text, end, cLocale()); }

float strtofC(const char* text, char** end) { return strtof_l(text, end, cLocale()); }

}  // namespace recio

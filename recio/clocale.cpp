#include "recio_detail.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace recio::detail {

namespace {

locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

CNumericScope::CNumericScope() : previous_(uselocale(cLocale())) {}

CNumericScope::~CNumericScope() { uselocale(static_cast<locale_t>(previous_)); }

double strtodC(const char* text) { return strtod_l(text, nullptr, cLocale()); }

}  // namespace recio::detail

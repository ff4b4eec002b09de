/*
 * Answers look-ups by position, name and number from tables cached in the domain itself, so that
 * the linked list is walked only when a table has to be rebuilt. Each look-up first passes through
 * a helper that refreshes what is stale.
 */
#include "values.h"

#include <algorithm>

namespace lum {

namespace {

ValueIndex& entries_of(const Domain* d) {
    ValueIndex& x = d->vindex;
    // The list's head pointer tells whether the table still belongs to this list.
    if (x.head != d->values || (d->values && x.entries.empty())) {
        x = ValueIndex{};
        x.head = d->values;
        for (ValueEntry* e = d->values; e; e = e->next) x.entries.push_back(e);
    }
    return x;
}

ValueIndex& named_of(const Domain* d) {
    ValueIndex& x = entries_of(d);
    if (!x.named || x.rev != d->valuerev) {
        x.named = true;
        x.rev = d->valuerev;
        x.byname.clear();
        x.sorted.clear();
        for (size_t k = 0; k < x.entries.size(); ++k) {
            // emplace ignores a name already present, so the first of several equal names keeps
            // its position.
            x.byname.emplace(x.entries[k]->name, static_cast<int>(k));
            x.sorted.push_back(x.entries[k]->num);
        }
        std::sort(x.sorted.begin(), x.sorted.end());
    }
    return x;
}

}  // namespace

ValueEntry* value_entry(const Domain* d, long i) {
    const ValueIndex& x = entries_of(d);
    return i >= 0 && i < static_cast<long>(x.entries.size()) ? x.entries[i] : nullptr;
}

int value_named(const Domain* d, const std::string& name) {
    const ValueIndex& x = named_of(d);
    auto f = x.byname.find(name);
    return f == x.byname.end() ? -1 : f->second;
}

int values_below(const Domain* d, double x) {
    const ValueIndex& v = named_of(d);
    // With numbers 10, 20, 20, 30, x = 20 gives 1 and x = 25 gives 3.
    return static_cast<int>(std::lower_bound(v.sorted.begin(), v.sorted.end(), x) - v.sorted.begin());
}

}  // namespace lum

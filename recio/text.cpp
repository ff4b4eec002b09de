#include "recio.h"

namespace recio {

std::string_view beforeEndMark(std::string_view text) {
    const std::size_t end = text.find(kEndOfFileMark);
    return end == std::string_view::npos ? text : text.substr(0, end);
}

std::string expandTabs(std::string_view record) {
    std::string out;
    out.reserve(record.size());
    for (const char c : record) {
        if (c == '\t')
            out.append(kTabStop - out.size() % kTabStop, ' ');
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace recio

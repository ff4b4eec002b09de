#include <istream>
#include <string>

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

LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    const std::istream::sentry ok(in, true);
    if (!ok) return LineRead::End;
    std::streambuf* buf = in.rdbuf();
    using Traits = std::char_traits<char>;
    for (bool any = false;; any = true) {
        const Traits::int_type c = buf->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return any ? LineRead::Got : LineRead::End;
        }
        if (Traits::to_char_type(c) == '\n') return LineRead::Got;
        if (line.size() == limit) {
            buf->sungetc();
            return LineRead::TooLong;
        }
        line.push_back(Traits::to_char_type(c));
    }
}

bool readTextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (const std::size_t mark = line.find(kEndOfFileMark); mark != std::string::npos) {
        // Past the end: the next read finds nothing (a stream that cannot seek fails instead).
        if (!in.eof()) in.seekg(0, std::ios::end);
        if (mark == 0) {
            line.clear();
            return false;
        }
        line.resize(mark);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\t') != std::string::npos) line = expandTabs(line);
    return true;
}

}  // namespace recio

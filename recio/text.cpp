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
    // In chunks: the stream's own line read scans its buffer, a character at a time is slow
    // for a property table.
    char chunk[4096];
    bool any = false;
    while (true) {
        in.getline(chunk, sizeof chunk);
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        any = any || got > 0;
        const bool full = in.fail() && got == sizeof chunk - 1;  // the chunk filled before the line end
        const bool ended = !in.fail() && !in.eof();              // the line end was taken
        line.append(chunk, ended ? got - 1 : got);
        if (line.size() > limit) {
            line.resize(limit);
            if (full) in.clear();
            return LineRead::TooLong;
        }
        if (full) {
            in.clear();
            continue;
        }
        // A last line without a line end is a line; eof stays set as std::getline leaves it.
        return any ? LineRead::Got : LineRead::End;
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

#include <istream>
#include <stdexcept>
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

LineTooLong::LineTooLong(std::size_t longest)
    : std::runtime_error("a line longer than " + std::to_string(longest) + " characters"), longest_(longest) {}

namespace {

// Takes the line's characters from buf as getline would; false when there was no line.
bool takeLine(std::istream& in, std::streambuf& buf, std::string& line, std::size_t longest) {
    using traits = std::istream::traits_type;
    for (bool any = false;; any = true) {
        const traits::int_type c = buf.sbumpc();
        if (traits::eq_int_type(c, traits::eof())) {
            in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return any;
        }
        if (c == '\n') return true;
        if (c == '\r') {
            if (traits::eq_int_type(buf.sgetc(), '\n')) buf.sbumpc();
            return true;
        }
        if (c == kEndOfFileMark) {
            // Nothing after the mark is text. Past the end the next read finds nothing (a stream
            // that cannot seek fails instead); a line the file ends in keeps its missing line end.
            traits::int_type rest = buf.sbumpc();
            while (!traits::eq_int_type(rest, traits::eof()) && rest != '\n') rest = buf.sbumpc();
            if (traits::eq_int_type(rest, traits::eof()))
                in.setstate(std::ios::eofbit);
            else
                in.seekg(0, std::ios::end);
            if (!any) in.setstate(std::ios::failbit);
            return any;
        }
        if (line.size() >= longest) throw LineTooLong(longest);
        line.push_back(traits::to_char_type(c));
    }
}

}  // namespace

bool readTextLine(std::istream& in, std::string& line, std::size_t longest) {
    line.clear();
    const std::istream::sentry ready(in, true);
    if (!ready) return false;
    try {
        if (!takeLine(in, *in.rdbuf(), line, longest)) return false;
    } catch (const LineTooLong&) {
        throw;
    } catch (...) {
        // A file that fails under the reader (a folder, an I/O error) fails the stream, as a
        // stream's own reads do.
        in.setstate(std::ios::badbit);
        return false;
    }
    if (line.find('\t') != std::string::npos) line = expandTabs(line);
    return true;
}

}  // namespace recio

// The forms a Windows editor leaves a text file in: each is read as the plain LF text it came
// from (the readers' text rule), or refused naming file, line and column.
#pragma once

#include <string>
#include <vector>

namespace editorforms {

// A line with blanks that end at a tab stop turned into tabs, as `unexpand -a` does.
inline std::string unexpandLine(const std::string& line) {
    std::string out;
    for (std::size_t at = 0; at < line.size(); at += 8) {
        std::string chunk = line.substr(at, 8);
        const std::size_t keep = chunk.find_last_not_of(' ') + 1;  // npos + 1 == 0: all blanks
        if (chunk.size() == 8 && chunk.size() - keep >= 2) chunk = chunk.substr(0, keep) + '\t';
        out += chunk;
    }
    return out;
}

struct Form {
    const char* name;
    std::string text;
};

// The LF text (lines ending in "\n") in LF, CRLF, CRLF with a closing Ctrl-Z, and with tabs.
inline std::vector<Form> forms(const std::string& lf) {
    std::string crlf, tabs;
    for (std::size_t at = 0; at < lf.size();) {
        std::size_t nl = lf.find('\n', at);
        if (nl == std::string::npos) nl = lf.size();
        const std::string line = lf.substr(at, nl - at);
        crlf += line + "\r\n";
        tabs += unexpandLine(line) + "\n";
        at = nl + 1;
    }
    return {{"LF", lf}, {"CRLF", crlf}, {"CRLF and Ctrl-Z", crlf + "\x1a"}, {"tabs (unexpand -a)", tabs}};
}

}  // namespace editorforms

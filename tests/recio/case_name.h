// Parameterised cases print as their contents so that the test names stay readable and stable.
#pragma once

#include <string>
#include <string_view>

inline std::string caseName(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case ' ': out += '_'; break;
        case '\t': out += "<TAB>"; break;
        case '\r': out += "<CR>"; break;
        case '\n': out += "<LF>"; break;
        case ';': out += "<SEMI>"; break;
        case '\\': out += "<BS>"; break;
        default: out += c;
        }
    }
    return out;
}

#include "support/simfiles.h"

#include "areas/runctl.h"
#include "support/diagfile.h"

#include <platform.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <system_error>

namespace frimo {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

void deleteAnyCase(std::string_view path) {
    namespace fs = std::filesystem;
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view folder = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    std::optional<fs::path> dir = folder.empty() ? std::optional<fs::path>(fs::current_path())
                                                 : platform::resolve_existing(folder);
    if (!dir) return;
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec))
        if (sameIgnoringCase(it->path().filename().string(), name) && !it->is_directory(ec))
            doomed.push_back(it->path());
    for (const fs::path& p : doomed) fs::remove(p, ec);
}

bool openOld(recio::InFile& in, std::string_view path) {
    try {
        return in.open(path);
    } catch (const platform::AmbiguousPath& e) {
        ioError(e.what());
    }
}

void openForWrite(recio::OutFile& out, std::string_view path) {
    bool opened = false;
    try {
        opened = out.open(path);
    } catch (const platform::AmbiguousPath& e) {
        ioError(e.what());
    }
    if (!opened) ioError("cannot create " + std::string(path));
}

void console(const std::vector<std::string>& records) {
    for (const std::string& r : records) std::cout << r << '\n';
    std::cout.flush();
}

void console(std::initializer_list<std::string> records) { console(std::vector<std::string>(records)); }

void ioError(const std::string& what) {
    std::cout.flush();
    std::cerr << " Input/output error: " << what << '\n';
    throw Stop(Ending::InputError, what);
}

void recordError(std::string_view file, int record, std::string_view what) {
    const std::string text = " Error in file " + std::string(file) + ", record " + std::to_string(record) + ": " +
                             std::string(what) + ".";
    console({text, " Execution is terminated."});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(text);
    platform::pause();
    throw Stop(Ending::InputError, text);
}

void fieldError(const recio::RecordError& e, std::string_view field) {
    recordError(e.file(), static_cast<int>(e.record()),
                std::string(field) + ": " + e.problem() + " in column " + std::to_string(e.column()));
}

void valueError(std::string_view file, int record, std::string_view field, double value, std::string_view expected) {
    std::ostringstream v;
    v << std::setprecision(6) << value;
    valueError(file, record, field, std::string_view(v.str()), expected);
}

void valueError(std::string_view file, int record, std::string_view field, std::string_view typed,
                std::string_view expected) {
    recordError(file, record, std::string(field) + " " + std::string(typed.empty() ? "(blank)" : typed) + " is " +
                                  std::string(expected));
}

void notANumber(std::string_view routine, std::string_view quantity) {
    const std::string text = " " + std::string(routine) + ": " + std::string(quantity) +
                             " is not a number (a property call or correlation failed). Run is terminated.";
    console({text});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(text);
    if (RUNCTL.IQUIET == 1) WRCAPA(0);
    throw Stop(Ending::RunFailed, text);
}

std::string fluidFileName(std::string_view cname) {
    std::string name(cname.substr(0, cname.find_last_not_of(' ') + 1)), up = name;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up.find(".PPF") != std::string::npos ? name : name + ".fld";
}

void WRCAPA(double q) {
    // The optimiser ranks designs by this value: an unconverged or unphysical result scores 0.
    if (!std::isfinite(q) || q < 0 || RUNCTL.NOCONV == 1) q = 0;
    ++RUNCTL.NCAPA;
    RUNCTL.QCAPA = q;
    deleteAnyCase("capa.txt");
    recio::OutFile out;
    openForWrite(out, "capa.txt");
    out.write(recio::Format("(1PE14.4)"), {q});
    out.close();
}

void ENDCAPA(bool completed) {
    if (RUNCTL.IQUIET != 1) return;
    // Only a completed run's capacity stands; a stop on the way may have left a partial heat rate.
    if (completed && RUNCTL.NCAPA > 0) return;
    if (RUNCTL.NCAPA > 0 && RUNCTL.QCAPA == 0) return;
    WRCAPA(0);
}

std::string airInletLine(double tairK, double trefK) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(2) << " hx\\FRIMO.OPC, record 2: air inlet temperature "
      << tairK - 273.15 << " C is not above the refrigerant's " << trefK - 273.15 << " C.";
    return o.str();
}

}  // namespace frimo

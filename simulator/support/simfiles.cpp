/*
 * Deletes files whatever the case of their names, opens others for reading or writing, and turns
 * what goes wrong into a message and a thrown Stop. Record errors run through one chain:
 * fieldError and valueError only compose a sentence and hand it to recordError, which prints,
 * logs, pauses and throws. Other file failures end in ioError, apart from an input that exists but
 * cannot be read, which openOld reports itself. WRCAPA leaves its call count and last value in
 * RUNCTL, and ENDCAPA decides from these two whether a 0 must still be written.
 */
#include "support/simfiles.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <system_error>

#include <platform.h>

#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"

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

void deleteAnyCase(std::string_view path, bool keepExact) {
    namespace fs = std::filesystem;
    // Either slash ends the folder part: hx\FRIMO.OPC splits into hx and FRIMO.OPC, and a bare
    // name is looked for in the current folder.
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view folder = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    std::optional<fs::path> dir = folder.empty() ? std::optional<fs::path>(fs::current_path())
                                                 : platform::resolve_existing(folder);
    if (!dir) return;
    std::error_code ec;
    // Gathered first and removed after the walk, since it is unspecified whether a directory
    // iterator sees entries deleted under it.
    std::vector<fs::path> doomed;
    // Only files and links: a device or a pipe given as an output (/dev/full, /dev/null) stays.
    for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec))
        if (const std::string entry = it->path().filename().string(); sameIgnoringCase(entry, name) &&
                                                                      !(keepExact && entry == name) &&
                                                                      (it->is_symlink(ec) || it->is_regular_file(ec)))
            doomed.push_back(it->path());
    // For a link this removes the link, not its target; a file that cannot be deleted is passed
    // over, as ec is not read.
    for (const fs::path& p : doomed) fs::remove(p, ec);
}

bool openOld(recio::InFile& in, std::string_view path) {
    try {
        // A device or a pipe is no input file: it may never end, or never answer (a FIFO
        // without a writer blocks the open).
        const auto found = platform::resolve_existing(path);
        std::error_code ec;
        // True also when nothing was found or a folder stands there, so only a device, a pipe or
        // the like skips the open; the folder gets its own message below.
        const bool plain = !found || std::filesystem::is_regular_file(*found, ec) ||
                           std::filesystem::is_directory(*found, ec);
        if (plain && in.open(path)) return true;
        // There but not readable (a folder, no permission): not the same as absent, which for
        // an optional file means its defaults.
        if (found) {
            std::string why = "it cannot be read";
            if (!plain) {
                why = "it is not a plain file";
            } else if (std::filesystem::is_directory(*found, ec)) {
                why = "it is a folder, not a file";
            } else {
                // Cleared so that a reason left by an earlier call is not reported as this one's.
                errno = 0;
                std::ifstream probe(*found, std::ios::binary);
                if (!probe && errno != 0) why += " (" + std::generic_category().message(errno) + ")";
            }
            const std::string text = " Error in file " + std::string(path) + ": " + why + ".";
            console({text, " Execution is terminated."});
            if (RUNCTL.IDIAG == 1 && diagOpen()) DIAGWRITE(text);
            platform::pause();
            throw Stop(Ending::InputError, text);
        }
        return false;
    } catch (const platform::AmbiguousPath& e) {
        ioError(e.what());
    }
}

namespace {

void openChecked(recio::OutFile& out, std::string_view path, bool replacing) {
    bool opened = false;
    try {
        opened = replacing ? out.openReplacing(path) : out.open(path);
    } catch (const platform::AmbiguousPath& e) {
        ioError(e.what());
    }
    if (!opened) ioError("cannot create " + out.failedPath() + ": " + out.openFailure());
}

}  // namespace

void openForWrite(recio::OutFile& out, std::string_view path) { openChecked(out, path, false); }

void openForReplace(recio::OutFile& out, std::string_view path) { openChecked(out, path, true); }

void console(const std::vector<std::string>& records) {
    for (const std::string& r : records) std::cout << r << '\n';
    std::cout.flush();
}

void console(std::initializer_list<std::string> records) { console(std::vector<std::string>(records)); }

void ioError(const std::string& what) {
    // On the console, where the other messages of a stop are.
    console({" Input/output error: " + what});
    throw Stop(Ending::InputError, what);
}

// The closing full stop is added here, so what must come without one. The pause follows the
// message, so that it can be read before the program ends.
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
    // The wrapped string_view picks the text overload, and the temporary string behind it lives
    // until that call ends. Six significant digits turn 1234567 into 1.23457e+06.
    valueError(file, record, field, std::string_view(v.str()), expected);
}

void valueError(std::string_view file, int record, std::string_view field, std::string_view typed,
                std::string_view expected) {
    recordError(file, record,
                std::string(field) + " " + std::string(typed.empty() ? "(blank)" : typed) + " is " +
                    std::string(expected));
}

void notANumber(std::string_view routine, std::string_view quantity) {
    const std::string text = " " + std::string(routine) + ": " + std::string(quantity) +
                             " is not a number (a property call or correlation failed). Run is terminated.";
    console({text});
    if (RUNCTL.IDIAG == 1) DIAGWRITE(text);
    // Written before the throw; ENDCAPA then finds a count above 0 and a value of 0 and leaves the
    // file alone.
    if (RUNCTL.IQUIET == 1) WRCAPA(0);
    throw Stop(Ending::RunFailed, text);
}

std::string fluidFileName(std::string_view cname) {
    // Blanks at the end go first, so R32 padded to ten columns gives R32.fld. For an all-blank
    // name find_last_not_of returns npos, and npos + 1 wraps to 0, an empty name.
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
    openForReplace(out, "capa.txt");
    // One digit before the point and four after, in 14 columns: 12.5 is written as 1.2500E+01
    // behind four blanks.
    out.write(recio::Format("(1PE14.4)"), {q});
    out.close();
}

void ENDCAPA(bool completed) {
    if (RUNCTL.IQUIET != 1) return;
    // Only a completed run's capacity stands; a stop on the way may have left a partial heat rate.
    if (completed && RUNCTL.NCAPA > 0) return;
    if (RUNCTL.NCAPA > 0 && RUNCTL.QCAPA == 0) return;
    // Left are a run that never wrote a capacity, completed or not, and one stopped after writing
    // a value other than 0: with NCAPA 1 and QCAPA 8.5 a stop gets here and the 8.5 is replaced.
    WRCAPA(0);
}

std::string airInletLine(double tairK, double trefK) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(2) << " hx\\FRIMO.OPC, record 2: air inlet temperature "
      << tairK - kZeroCelsius << " C is not above the refrigerant's " << trefK - kZeroCelsius << " C.";
    return o.str();
}

}  // namespace frimo

#include "support/diagfile.h"

#include "support/simfiles.h"

#include <platform.h>
#include <veltrix.h>

namespace frimo {

void DIAGOPEN() {
    DIAGCLOSE();
    // "diag\DIAG.RES" and "diag\diag.res" are one file to the front end; leave exactly one.
    deleteAnyCase(kDiagFile);
    std::filesystem::path where;
    try {
        where = platform::resolve_for_create(kDiagFile);
    } catch (const platform::AmbiguousPath& e) {
        ioError(e.what());
    }
    DiagfileArea& d = DIAGFILE;
    d.stream.open(where, std::ios::binary | std::ios::trunc);
    if (!d.stream) {
        d.stream = std::ofstream();
        ioError(std::string("cannot create ") + kDiagFile);
    }
    d.unit.attach(d.stream, kDiagFile);
    DIAGWRITE(kDiagFirstRecord);
}

void DIAGWRITE(const std::string& record) {
    DiagfileArea& d = DIAGFILE;
    if (d.unit.isOpen()) {
        d.unit.writeRecord(record);
        d.stream.flush();
        return;
    }
    recio::OutFile out;
    try {
        if (out.open(kDiagFile, true)) out.writeRecord(record);
    } catch (const platform::AmbiguousPath&) {
        // advisory: the message is lost
    }
}

void DIAGNOTE(const std::string& text) { DIAGWRITE("Diagnostic note: " + veltrix::fixlen(text, 255)); }

void DIAGCLOSE() {
    DiagfileArea& d = DIAGFILE;
    d.unit.close();
    if (d.stream.is_open()) d.stream.close();
    d.stream.clear();
}

void DIAGTIDY() {
    DIAGCLOSE();
    recio::InFile in;
    bool opened = false;
    try {
        opened = in.open(kDiagFile);
    } catch (const platform::AmbiguousPath&) {
        return;
    }
    if (!opened) return;
    std::string first, second;
    const bool onlyFirst = !in.readRecord(first) || !in.readRecord(second);
    in.close();
    if (onlyFirst) platform::delete_file(kDiagFile);
}

}  // namespace frimo

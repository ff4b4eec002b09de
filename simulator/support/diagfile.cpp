#include "support/diagfile.h"

#include <platform.h>

#include <veltrix.h>

#include "support/simfiles.h"

namespace frimo {

namespace {

struct DiagfileArea {
    recio::OutFile unit;  // flushed after every record, so a crash keeps what was written
    bool failed = false;  // a write failed: the run stops on it, and later messages go nowhere
};
DiagfileArea DIAGFILE;

DiagHold* innermostHold = nullptr;  // the hold DIAGWRITE gives its records to, if any

}  // namespace

DiagHold::DiagHold() : outer_(innermostHold) { innermostHold = this; }

DiagHold::~DiagHold() {
    innermostHold = outer_;
    try {
        for (const std::string& r : records_) DIAGWRITE(r);
    } catch (const recio::WriteError&) {
        // the write failure is the run's end already; nothing more to say
    }
}

std::vector<std::string> DiagHold::take() {
    std::vector<std::string> r;
    r.swap(records_);
    return r;
}

void DIAGOPEN() {
    DIAGCLOSE();
    // "diag\DIAG.RES" and "diag\diag.res" are one file to the front end; leave exactly one.
    deleteAnyCase(kDiagFile);
    DiagfileArea& d = DIAGFILE;
    d.failed = false;
    openForWrite(d.unit, kDiagFile);
    DIAGWRITE(kDiagFirstRecord);
}

void DIAGWRITE(const std::string& record) {
    if (innermostHold) {
        innermostHold->records_.push_back(record);
        return;
    }
    DiagfileArea& d = DIAGFILE;
    if (d.failed) return;
    if (d.unit.isOpen()) {
        try {
            d.unit.writeRecord(record);
            d.unit.flush();
        } catch (const recio::WriteError&) {
            d.failed = true;
            throw;
        }
        return;
    }
    recio::OutFile out;
    try {
        if (out.open(kDiagFile, true)) out.writeRecord(record);
    } catch (const platform::AmbiguousPath&) {
        // advisory: the message is lost
    } catch (const recio::WriteError&) {
        // the same
    }
}

void DIAGNOTE(const std::string& text) { DIAGWRITE("Diagnostic note: " + veltrix::fixlen(text, 255)); }

void DIAGCLOSE() {
    DiagfileArea& d = DIAGFILE;
    if (d.failed) {
        d.unit.abandon();
        return;
    }
    try {
        d.unit.close();
    } catch (const recio::WriteError&) {
        d.failed = true;
        throw;
    }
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

bool diagOpen() { return DIAGFILE.unit.isOpen(); }

}  // namespace frimo

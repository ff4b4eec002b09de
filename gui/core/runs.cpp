// Running the simulators and reading their results back into the document.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>

#include <platform.h>

#include "coildoc.h"
#include "simfields.h"
#include "textfile.h"

namespace korvex {

namespace {

struct RunFiles {
    const char* coil;
    const char* opc;
    const char* vel;
    const char* program;
    const char* result;
};
constexpr RunFiles kEvaporator{"FRIMO.dat", "FRIMO.opc", "FRIMO.vel", "Frimo5.0", "FRIMO.res"};
constexpr RunFiles kCondenser{"TORVO.dat", "TORVO.opc", "TORVO.vel", "Torvo5.0", "TORVO.res"};

// One file, or one name as the programs match names (in any case) for a file not yet there.
bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    auto folded = [&](const fs::path& p) {
        std::string s = fs::weakly_canonical(p, ec).lexically_normal().string();
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return folded(a) == folded(b);
}

// The last lines of a child's output, for a message box.
std::string lastLines(const std::string& text, int count) {
    const std::size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) return {};
    std::size_t at = end + 1;
    for (int k = 0; k < count && at != std::string::npos; ++k)
        at = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const std::size_t start = at == std::string::npos ? 0 : at + 1;
    return text.substr(start, end + 1 - start);
}

// The output without the programs' closing prompts ("Press ENTER to continue"): the console
// that asked is gone by the time the message shows, so the prompt would only mislead.
std::string withoutPrompts(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + pos, end - pos);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line.substr(first).rfind("Press ENTER to", 0) != 0) out += line;
        pos = end;
    }
    return out;
}

// What the evaporator simulator's exit statuses mean.
const char* SimulatorEnding(int status) {
    switch (status) {
    case 1: return "an input error";
    case 2: return "not converged: the run did not reach its targets";
    case 3: return "the model could not go on";
    default: return "";
    }
}

}  // namespace

bool SummaryMarksFailure(const std::string& summary) {
    return summary.find("not been completed") != std::string::npos || summary.find("NOT converge") != std::string::npos;
}

std::string ChildFailure(const std::string& name, const ChildRun& run, std::string_view meaning) {
    std::string text;
    if (run.stopped)
        text = name + " was stopped before it ended.";
    else if (run.status > 128) {
        const int signal = run.status - 128;
        // The program failed, it was not ended from outside.
        const bool crash = signal == SIGILL || signal == SIGABRT || signal == SIGBUS || signal == SIGFPE ||
                           signal == SIGSEGV;
        text = strprintf("%s ended by signal %d%s.", name.c_str(), signal, crash ? " (a crash)" : "");
    } else {
        text = strprintf("%s ended with exit status %d", name.c_str(), run.status);
        if (!meaning.empty()) text += " (" + std::string(meaning) + ")";
        text += ".";
    }
    const std::string tail = lastLines(withoutPrompts(run.output), 6);
    if (!tail.empty()) text += "\nIts last output:\n" + tail;
    return text;
}

std::optional<fs::path> CCoilDoc::BoundToDocument(const std::vector<fs::path>& files) {
    for (const fs::path& f : files)
        for (const CCoilDoc* d : LiveDocuments()) {
            if (d->m_strDocPath.empty()) continue;
            for (const fs::path& own : {d->m_strDocPath, fs::path(d->m_strOpcPath), fs::path(d->m_strVelPath)})
                if (samePath(own, f)) return d->m_strDocPath;
        }
    return std::nullopt;
}

bool CCoilDoc::WriteTableSelector(const fs::path& folder, std::string_view selector, const std::string& tableName) {
    std::string out = tableName + "\r\n";
    if (auto table = findPath(tableName, folder); table && !tableName.empty()) {
        if (auto bytes = readBytes(*table)) {
            // The text ends at a NUL byte, as a C string would.
            std::size_t nul = bytes->find('\0');
            out += bytes->substr(0, nul);
        }
    }
    fs::path file = pathForCreate(selector, folder);
    if (!writeBytes(file, out)) {
        messages().show("Could Not Open " + std::string(selector) + " File");
        return false;
    }
    return true;
}

void CCoilDoc::OnRunExecute(const std::string& refrigerant) {
    if (IsModified()) {
        messages().show("Please save the file first.");
        return;
    }
    const int mode = m_dlgOpc.m_nMode;
    if (mode >= 1 && mode <= 8)
        RunEvaporator(refrigerant);
    else if (IsCondenserMode(mode))
        RunCondenser(refrigerant);
}

void CCoilDoc::RunEvaporator(const std::string& refrigerant) { runSimulator(false, refrigerant); }

void CCoilDoc::RunCondenser(const std::string& refrigerant) { runSimulator(true, refrigerant); }

void CCoilDoc::runSimulator(bool condenser, const std::string& refrigerant) {
    const RunFiles& f = condenser ? kCondenser : kEvaporator;
    // The run's inputs are scratch files every run rewrites: never over a file a user opened.
    if (auto bound = BoundToDocument({ResolveIn("HX", f.coil), ResolveIn("HX", f.opc), ResolveIn("HX", f.vel)})) {
        messages().show(bound->string() + " is open as a coil document, and the simulator's input files (" +
                        std::string(f.coil) + ", " + f.opc + ", " + f.vel +
                        " in the data folder's HX folder), which every run rewrites, would replace it.\n"
                        "Save the coil under another name or in another folder (File > Save As) and run it there.");
        return;
    }
    // A run on inputs that were not written would simulate stale files; each writer has said why.
    if (!SaveCoilAs(f.coil)) return;
    if (!WriteOpcFile(f.opc)) return;
    if (!WriteVelocityFile(f.vel)) return;

    const fs::path table = Resolve("Table");
    messages().showRefrigerant(refrigerant);
    if (!condenser && !WriteTableSelector(table, "Table.evp", refrigerant + ".ev")) return;
    if (!WriteTableSelector(table, "Table.cnd", refrigerant + ".cd")) return;

    const fs::path expected = m_szExeDir / f.program;
    auto program = findPath(f.program, m_szExeDir);
    std::error_code ec;
    if (m_szExeDir.empty() || !program || !fs::is_regular_file(*program, ec)) {
        messages().show(std::string(f.program) + " not found\n" + expected.string());
        return;
    }
    // Results a simulator that never ran could leave behind must not be read as this run's.
    for (const std::string& result : {std::string("Results\\") + f.result, std::string("Results\\SI.RES"),
                                      std::string("Results\\BT.RES"), std::string("Diag\\DIAG.res")}) {
        while (auto old = findPath(result, m_szDataDir)) {
            if (!fs::remove(*old, ec)) break;
        }
    }

    const std::string inputs = SavedForm();
    const ChildRun run = messages().runChild(*program, {}, m_szDataDir, f.program);
    if (!run.started) {
        messages().show(std::string(f.program) + " could not be started\n" + program->string());
        return;
    }
    m_runForm = inputs;
    // The earlier run's values leave the screen now, not after the boxes that follow.
    m_bResultsValid = 0;
    messages().updateViews();

    OfferDiagnostics();
    m_dlgOpc.m_nRunMode = m_dlgOpc.m_nPrevMode;
    m_dlgOpc.SetMode(m_dlgOpc.m_nPrevMode);
    m_nResultItem = -1;
    // Success is the simulator's exit status and its summary's word; a failed run leaves no
    // result on show, the previous one included.
    std::string summary;
    ReadWholeFile("Results\\SI.RES", summary);
    const bool completed = run.status == 0 && !run.stopped && !summary.empty() && !SummaryMarksFailure(summary);
    if (!completed) {
        m_bResultsValid = 0;
        m_bRunDone = 0;
        std::string why;
        if (run.status == 0 && !run.stopped) {
            why = std::string(f.program) + " ended without completing the simulation (" +
                  (summary.empty() ? "no summary in Results" : "so says its summary Results/SI.RES") + ").";
        } else {
            why = ChildFailure(f.program, run, condenser ? "" : SimulatorEnding(run.status));
            // An input error is told by the field the user typed it in.
            if (run.status == 1 && !run.stopped)
                if (const std::string field = NameTheField(run.output, m_dlgOpc.m_nPrevMode); !field.empty())
                    why = "The simulator refused a value: " + field + ".\n" + why;
        }
        messages().show("The simulation failed; no results are shown.\n" + why);
        messages().updateViews();
        return;
    }
    m_bRunDone = 1;
    m_bResultsValid = ReadResultFile(f.result) ? 1 : 0;
    messages().updateViews();
}

void CCoilDoc::OfferDiagnostics() {
    auto diag = findPath("Diag\\DIAG.res", m_szDataDir);
    if (!diag) return;
    if (!messages().ask("The simulation program generated diagnostic messages.\nDo you want to read them?")) return;
    std::string text;
    ReadWholeFile("Diag\\DIAG.res", text);
    messages().showDiagnostics(text);
}

bool CCoilDoc::ReadResultFile(std::string_view name) {
    auto file = findPath("Results\\" + std::string(name), m_szDataDir);
    auto lines = file ? readLines(*file) : std::nullopt;
    if (!lines) {
        messages().show("Could Not Open Results File");
        return false;
    }
    // What is read is SI; the block is in SI while it is filled, and back in the wanted units after.
    ConvertResultsToSi();
    struct Restore {
        CCoilDoc& d;
        ~Restore() { d.SwitchResultUnits(); }
    } restore{*this};
    const auto& L = *lines;
    auto line = [&](std::size_t k) { return k < L.size() ? L[k] : std::string(); };
    m_strResLine1 = line(0);
    m_strResLine2 = line(1);
    ResultBlock& r = m_results;
    const bool cond = IsCondenserMode(m_dlgOpc.m_nRunMode);
    float t[6] = {r[1560], r[1561], r[1562], r[1563], r[cond ? 1564 : 1566], r[cond ? 1565 : 1567]};
    scanBlankSeparated(m_strResLine2, 0, {&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]});
    for (int k = 0; k < 4; ++k) r[1560 + k] = t[k];
    r[cond ? 1564 : 1566] = t[4];
    r[cond ? 1565 : 1567] = t[5];

    const int n = std::min(TubeCount(), kTubeSlots);
    std::size_t next = 4;
    auto lineText = [&](std::size_t k) { return k < L.size() ? L[k] : std::string("(end of file)"); };
    for (int i = 0; i < n; ++i, ++next) {
        const std::string l = line(next);
        std::size_t pos = 0;
        const auto tube = readLong(l, pos);
        float* v = &r.v[static_cast<std::size_t>(10 * i)];
        const int got = tube ? scanBlankSeparated(
                                   l, pos, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]})
                             : 0;
        if (got != 10 || *tube != i + 1) {
            messages().show("Error in res-file refrigerant-line:\n" + quotedLine(lineText(next)));
            return false;
        }
    }
    next += 2;
    for (int i = 0; i < n; ++i, ++next) {
        const std::string l = line(next);
        std::size_t pos = 0;
        const auto tube = readLong(l, pos);
        const int got = tube ? scanBlankSeparated(l, pos,
                                                  {&r.v[static_cast<std::size_t>(1300 + 2 * i)],
                                                   &r.v[static_cast<std::size_t>(1301 + 2 * i)]})
                             : 0;
        if (got != 2 || *tube != i + 1) {
            messages().show("Error in res-file air-line:\n" + quotedLine(lineText(next)));
            return false;
        }
    }

    if (!m_strResPath.empty()) {
        // Per-document copies of the summaries, beside the run's own in Results.
        const std::string stem = fs::path(m_strResPath).filename().string();
        std::error_code ec;
        for (const char* s : {"BT", "SI"}) {
            auto from = findPath(std::string("Results\\") + s + ".RES", m_szDataDir);
            if (!from) continue;
            fs::copy_file(*from, Resolve(std::string("Results\\") + s + "-" + stem),
                          fs::copy_options::overwrite_existing, ec);
        }
    }
    return true;
}

}  // namespace korvex

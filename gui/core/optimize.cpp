// The optimisation commands: the optimiser's input files, the checks before a run, the launch
// and the report.
#include <cstdio>

#include <platform.h>

#include "coildoc.h"
#include "guistate.h"
#include "textfile.h"

namespace korvex {

namespace {

// Lines first..last (1-based) of a coil file, each with its CR LF.
std::string coilLines(const std::string& coil, int first, int last) {
    // Lines are counted by CR LF alone. If the text ends before the last wanted line, the result
    // holds the lines there are, and a final line without CR LF is taken as it stands.
    std::string out;
    std::size_t pos = 0;
    for (int line = 1; line <= last && pos < coil.size(); ++line) {
        std::size_t end = coil.find("\r\n", pos);
        end = end == std::string::npos ? coil.size() : end + 2;
        if (line >= first) out += coil.substr(pos, end - pos);
        pos = end;
    }
    return out;
}

// Asked after the parameters dialog. Yes leads to MakeCleanHairpinLayout, which moves the document
// to a new file.
const char* const kNotValidPattern154 =
    "User-defined hairpins are enabled. Please draw the hairpin pattern using the Korvex interface. \n"
    "- Every tube needs to be connected to exactly one neighboring tube to form hairpins. \n"
    "- Intersections of hairpins are not allowed. \n"
    "- Only hairpin pattern should be drawn, no other connections are allowed.\n"
    "See Help > Korvex, chapter \"Hairpin patterns\", for details and examples of hairpin patterns.\n\n"
    "Current layout is not valid, would you like to start with a clean layout?";
// Asked when a run is started. Yes clears the links in the open document itself, without saving,
// hence the note about overwriting.
const char* const kNotValidPattern156 =
    "User-defined hairpins are enabled. Please draw the hairpin pattern using the Korvex interface. All tubes need "
    "to be connected in pairs to neighboring tubes. Intersection of hairpins are not allowed. Only hairpin pattern "
    "should be drawn, no other connections are allowed. See Help > Korvex, chapter \"Hairpin patterns\", for details "
    "and examples. Current layout is not valid, would you like to start with a clean layout? NOTE: This will "
    "overwrite current document.";

// A file that is not there counts as deleted, and a failed removal is passed over without a
// message.
void deleteIn(const fs::path& folder, const std::string& name) {
    if (auto f = findPath(name, folder)) {
        std::error_code ec;
        fs::remove(*f, ec);
    }
}

}  // namespace

std::string CCoilDoc::WriteCoilHead() { return coilLines(WriteCoilData(), 1, 5); }

std::string CCoilDoc::WriteCoilTail() { return coilLines(WriteCoilData(), 20, 29); }

// The head and tail of the current coil's own data become the optimiser's templates. The Orvik
// folder must already exist in the data folder, and the second file is not tried when the first
// fails.
bool CCoilDoc::WriteOptimizerTemplates() {
    auto o = findPath("Orvik", m_szDataDir);
    bool ok = o && writeBytes(pathForCreate("tubeset.dt1", *o), WriteCoilHead()) &&
              writeBytes(pathForCreate("tubeset.dt3", *o), WriteCoilTail());
    if (!ok) messages().show("Could Not Open .dat File");
    return ok;
}

// An evaporator run gets selectors for both tables of the refrigerant, .ev and .cd; the condenser
// counterpart writes the .cd one alone.
bool CCoilDoc::WriteOptTableEvaporator(const fs::path& folder, const std::string& r) {
    return WriteTableSelector(folder, "Table.evp", r + ".ev") && WriteTableSelector(folder, "Table.cnd", r + ".cd");
}

bool CCoilDoc::WriteOptTableCondenser(const fs::path& folder, const std::string& r) {
    return WriteTableSelector(folder, "Table.cnd", r + ".cd");
}

// Accepts a layout in which the tubes are joined in neighbouring pairs: one tube with upstream -1
// and one fed from it. It reads the tube and row counts from m_dlgOptParams, so these must be up
// to date before the call.
bool CCoilDoc::IsValidHairpinPattern() const {
    const int N = std::min(m_dlgOptParams.m_nTubes, static_cast<int>(m_upstream.size()));
    const int R = m_dlgOptParams.m_nRows;
    // Fewer tubes than rows would make W zero, and the column and row arithmetic below divides by
    // it.
    if (N <= 0 || R <= 0 || N / R == 0) return false;
    // W is the number of tubes in a row. With W = 10, tube 13 lies in column 3 of row 1.
    const int W = N / R;
    auto up = [&](int t) { return t >= 0 && t < N ? m_upstream[static_cast<std::size_t>(t)] : kNotConnected; };
    std::vector<bool> flag(static_cast<std::size_t>(N), false);
    for (int i = 0; i < N; ++i) {
        const int p = up(i);
        // A tube with nothing upstream starts a pair; it gets its flag when the tube it feeds is
        // visited.
        if (p == -1) continue;
        if (p < 0 || p >= N) return false;  // not connected, or no tube of this coil
        // The upstream tube is itself fed by another, so this is the third or a later tube of a
        // chain. Its flag stays off and the last loop rejects the layout.
        if (up(p) != -1) continue;
        // The flags are flipped, not set. When two tubes are fed from the same p, its flag goes on
        // and off again, and the layout fails at the end.
        flag[static_cast<std::size_t>(p)] = !flag[static_cast<std::size_t>(p)];
        flag[static_cast<std::size_t>(i)] = !flag[static_cast<std::size_t>(i)];
        const int ci = i % W, cp = p % W, ri = i / W, rp = p / W;
        // Squared distance on the grid: 1 for direct neighbours, 2 for a diagonal. With W = 10,
        // tubes 3 and 14 give 1 + 1 = 2 and pass, while tubes 3 and 5 give 4 and are refused.
        const int d2 = (ci - cp) * (ci - cp) + (ri - rp) * (ri - rp);
        if (d2 > 2) return false;
        if (d2 == 2) {
            // Two diagonals cross when they join opposite corners of the same square. With W = 10,
            // i = 14 and p = 3, the other corners are 13 and 4, and a link between them in either
            // direction is refused.
            if (cp < ci && ((i - 1 >= 0 && up(i - 1) == p + 1) || (p + 1 < N && up(p + 1) == i - 1))) return false;
            // The mirrored diagonal: for i = 13 and p = 4 the crossing link would join 14 and 3.
            if (cp > ci && ((i + 1 < N && up(i + 1) == p - 1) || (p - 1 >= 0 && up(p - 1) == i + 1))) return false;
        }
    }
    // A flag still off means a tube without a partner, such as a start that feeds nothing.
    for (bool f : flag)
        if (!f) return false;
    return true;
}

void CCoilDoc::MakeCleanHairpinLayout() {
    const int N = std::min(m_dlgOptParams.m_nTubes, kTubeSlots);
    // The links and the modified mark are kept so that both can be put back if no new file is
    // saved.
    const std::vector<int> links = m_upstream;
    const bool wasModified = m_bModified;
    // The list is brought up to full length first, since the loop below writes up to kTubeSlots
    // entries.
    if (m_upstream.size() < kTubeSlots) m_upstream.resize(kTubeSlots, kNotConnected);
    for (int t = 0; t < N; ++t) m_upstream[static_cast<std::size_t>(t)] = kNotConnected;
    m_bModified = true;
    // The document moves to the new file, as with Save As: later saves go there, not to the old one.
    // Without a new file the circuitry stays as it was: a later Save would otherwise write the
    // cleared links over the coil the user started from.
    std::string path = messages().chooseSavePath();
    if (!path.empty() && OnSaveDocument(path)) {
        messages().documentSavedAs(path);
    } else {
        m_upstream = links;
        m_bModified = wasModified;
    }
    // This happens whether or not a file was saved: the seeds are removed and the parameters
    // written out.
    if (auto o = EnsureOptimizerFolders("")) {
        deleteIn(*o, "seeds.txt");
        WriteOptimizerParams(*o);
    }
    messages().updateViews();
}

// The message must be empty on entry, as the result at the end is whether it still is. In the
// marks, 1 is an inlet and 2 an exit.
bool CCoilDoc::CheckUserInOut(const Orvik_ParamsDlg& w, std::string& message) const {
    if (!m_bUserInOut) return true;
    const int N = w.m_nTubes;
    // Without a row count the whole coil is taken as one row.
    const int W = w.m_nRows > 0 ? N / w.m_nRows : N;
    auto mark = [&](int t) {
        auto it = m_userInOut.find(t);
        return it == m_userInOut.end() ? 0 : it->second;
    };
    int inlets = 0, outlets = 0;
    for (int k = 0; k < N; ++k) {
        if (mark(k) == 1) {
            ++inlets;
            // A value of 0 switches the rule on. Looking from the inlets alone is enough, because
            // the test covers the neighbours on both sides, in the row and across rows.
            if (w.m_nInletExitApart == 0) {
                bool beside = (k + W < N && mark(k + W) == 2) || (k >= W && mark(k - W) == 2) ||
                              (k + 1 < N && mark(k + 1) == 2) || (k >= 1 && mark(k - 1) == 2);
                if (beside) {
                    message = "Inlet and exit tubes must not be adjacent.";
                    return false;
                }
            }
        } else if (mark(k) == 2) {
            ++outlets;
            // Type 3, the evaporator, is exempt. For the others the first depth row is tubes 0 to
            // W - 1, so with W = 10 an exit on tube 10 is refused.
            if (w.m_nHxType != 3 && w.m_nExitFront == 0 && k >= W) {
                message = "All exit tubes must be in the first depth row.";
                return false;
            }
        }
    }
    // No marks of a kind is allowed and leaves the choice open. With a minimum of 2, one inlet is
    // refused but none passes. Only the first broken bound is reported.
    if (inlets > 0 && inlets < w.m_nMinInlets)
        message = "Number of user selected inlets are less than minimum bound.";
    else if (inlets > w.m_nMaxInlets)
        message = "Number of user selected inlets are more than maximum bound.";
    else if (outlets > 0 && outlets < w.m_nMinInlets)
        message = "Number of user selected outlets are less than minimum bound.";
    return message.empty();
}

void CCoilDoc::OnOptControlParameters() {
    auto o = EnsureOptimizerFolders("");
    if (!o) return;
    // The parameters are read back from the optimiser's folder first, so the dialog starts from
    // what is on disk.
    ReadOptimizerParams(*o);
    // The seeds go as soon as the command is chosen, so they are gone even if the dialog is then
    // cancelled.
    deleteIn(*o, "seeds.txt");

    // The dialog works on a copy, so Cancel or a refused inlet and exit choice leaves the
    // document's parameters alone. Tube and row counts come from the coil as it is now, not from
    // the stored parameters.
    Orvik_ParamsDlg working;
    working.CopyFrom(m_dlgOptParams);
    working.m_nTubes = m_dlgCoilData.TotalTubes();
    working.m_nRows = m_dlgCoilData.m_nDepthRows;
    // The rules and captions follow the exchanger the optimisation is for.
    working.m_nHxType = m_nOptHxType;
    if (!working.LabelBounds()) {
        messages().show("Error copying Orvik parameters");
        return;
    }
    working.NormaliseHairpins();
    if (messages().editOptimizerParams(working)) {
        std::string stop;
        if (!CheckUserInOut(working, stop)) {
            messages().show(stop);
            return;
        }
        if (working.m_nTubes != m_dlgOptParams.m_nTubes || working.m_nRows != m_dlgOptParams.m_nRows)
            deleteIn(*o, "seeds.txt");
        // The edits must be taken over before the hairpin check below, which reads its counts from
        // m_dlgOptParams. A pattern value of 0 means the user draws the hairpins.
        m_dlgOptParams.CopyFrom(working);
        WriteOptimizerParams(*o);
        if (m_dlgOptParams.m_nUserPattern == 0) {
            if (IsValidHairpinPattern())
                messages().show(
                    "User-defined hairpins are enabled. The current layout is a valid hairpin pattern and will be used.");
            else if (messages().ask(kNotValidPattern154))
                MakeCleanHairpinLayout();
            else
                messages().updateViews();
        }
    }
    // Also reached after Cancel, but not when the bounds or the inlet and exit check ended the
    // command early.
    m_bOptParamsSet = 1;
}

// If a trace file exists it alone decides, and the log is not consulted even when the trace holds
// no capacity.
std::optional<float> CCoilDoc::ReadBestCapacity(const fs::path& o) {
    if (auto trace = findPath("orviktrace.log", o)) {
        for (const std::string& l : readLines(*trace).value_or(std::vector<std::string>{})) {
            std::size_t at = l.find("Best capacity found");
            if (at == std::string::npos) continue;
            static constexpr std::string_view kFound = "Best capacity found:";
            // The first line with the phrase settles it: without the colon right after, there is
            // no result. "Best capacity found: 5.25" gives 5.25.
            if (l.compare(at, kFound.size(), kFound) != 0) return std::nullopt;
            return scanFloat(l, at + kFound.size());
        }
        return std::nullopt;
    }
    // No trace (output level 0): the log lists the best designs, the best first.
    if (auto log = findPath("orvik.log", o)) {
        for (const std::string& l : readLines(*log).value_or(std::vector<std::string>{})) {
            std::size_t at = l.find("Capacity=");
            if (at == std::string::npos) continue;
            // The number follows the 9 characters of "Capacity=". Only the first such line is
            // tried.
            if (auto v = scanFloat(l, at + 9)) return v;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Fills the simulator's folder tree below the optimiser's folder o, and reports the first thing
// that stops it. A false return means the run must not start.
bool CCoilDoc::PrepareOptimizerSimulator(const fs::path& o, const std::string& refrigerant) {
    std::error_code ec;
    const fs::path sim = pathForCreate("COILS\\FRIMO", o);
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) {
        const fs::path p = pathForCreate(sub, sim);
        fs::create_directories(p, ec);
        // The folder itself is tested because create_directories also returns false when the
        // folder was already there.
        if (!fs::is_directory(p, ec)) {
            messages().show("Cannot create the quiet simulator's folder\n" + p.string());
            return false;
        }
    }
    // Everything the quiet simulator reads comes from the data folder, so that it simulates with
    // the fluids, table and options the interactive runs use.
    auto fluids = findPath("fluids", m_szDataDir);
    if (!fluids || !fs::is_directory(*fluids, ec)) {
        messages().show("The fluid files are not found\n" + (m_szDataDir / "fluids").string());
        return false;
    }
    const fs::path simFluids = pathForCreate("fluids", sim);
    for (const auto& e : fs::directory_iterator(*fluids, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const fs::path to = simFluids / e.path().filename();
        // With update_existing, copy_file returns false when the copy is already up to date, which
        // is no failure. Only a set error code counts as one.
        if (!fs::copy_file(e.path(), to, fs::copy_options::update_existing, ec) && ec) {
            messages().show("Could not copy the fluid file to\n" + to.string());
            return false;
        }
    }
    const std::string tableName = refrigerant + ".ev";
    auto table = findPath("Table\\" + tableName, m_szDataDir);
    // An empty refrigerant name would look for a file called just ".ev", so it is refused together
    // with a missing table.
    if (refrigerant.empty() || !table) {
        messages().show("The property table " + tableName + " is not found\n" +
                        (m_szDataDir / "Table" / tableName).string());
        return false;
    }
    const fs::path simTable = pathForCreate("Table", sim);
    const fs::path tableCopy = pathForCreate(tableName, simTable);
    if (!fs::copy_file(*table, tableCopy, fs::copy_options::update_existing, ec) && ec) {
        messages().show("Could not copy the property table to\n" + tableCopy.string());
        return false;
    }
    // The data folder's selector replaces the simulator's each time. Without one, a selector
    // already in place is kept, and a default is written only when there is none at all.
    if (auto use = findPath("Table\\usetable.txt", m_szDataDir))
        fs::copy_file(*use, pathForCreate("usetable.txt", simTable), fs::copy_options::overwrite_existing, ec);
    else if (!findPath("usetable.txt", simTable))
        writeBytes(pathForCreate("usetable.txt", simTable), " 1\r\n");
    // The optimiser's own simulation options, else the data folder's.
    auto evset = findPath("COILS\\HX\\evset.txt", o);
    if (!evset) evset = findPath("HX\\evset.txt", m_szDataDir);
    // These options are copied over regardless of file times, so switching to an older file still
    // takes effect.
    if (evset) fs::copy_file(*evset, pathForCreate("HX\\evset.txt", sim), fs::copy_options::overwrite_existing, ec);
    return true;
}

// The checks run from the cheapest to those that write files, and the last results are deleted
// only after the programs and tables are in place. Each failed check tells the user and ends the
// command.
void CCoilDoc::OnOptOptimize(const std::string& refrigerant) {
    const Orvik_ParamsDlg& p = m_dlgOptParams;
    if (p.m_nUserPattern == 0) {
        if (!IsValidHairpinPattern()) {
            // Yes only clears the links; the run does not go on, since the user still has to draw
            // and save a pattern.
            if (messages().ask(kNotValidPattern156)) {
                const int N = std::min(p.m_nTubes, static_cast<int>(m_upstream.size()));
                for (int t = 0; t < N; ++t) m_upstream[static_cast<std::size_t>(t)] = kNotConnected;
            }
            return;
        }
        // With user-drawn hairpins the coil must be saved before the run.
        if (IsModified()) {
            messages().show("Please save the file first.");
            return;
        }
    }
    auto o = EnsureOptimizerFolders("");
    if (!o) return;
    // An Orvik folder laid out by hand may lack the results folder; without it the optimiser's
    // best designs would be lost and the run reported as one without valid designs.
    if (!EnsureOptimizerFolders("ORVIKR")) return;
    // Without the templates the optimiser would build its coils from another coil's lines.
    if (!WriteOptimizerTemplates()) return;

    // The programs are looked for beside the executable, while o is the folder the run reads and
    // writes in.
    const fs::path programs = m_szExeDir / "Orvik";
    std::error_code ec;
    // A folder of the same name does not count as the program: only a regular file does.
    auto exists = [&](const fs::path& folder, const char* name) {
        auto f = findPath(name, folder);
        return f && fs::is_regular_file(*f, ec);
    };
    // In dual mode 1 both are true, so both simulators are asked for whatever exchanger type is
    // set.
    const bool evaporator = m_nOptHxType == 3 || GUI.g_nDualMode == 1;
    const bool condenser = m_nOptHxType == 12 || GUI.g_nDualMode == 1;
    if (evaporator && !exists(programs, "COILS/FRIMO/ifrimo")) {
        messages().show("The quiet simulator ifrimo (version 5.0) not found\n" +
                        (programs / "COILS/FRIMO/ifrimo").string());
        return;
    }
    // The condenser programs are not part of this package: only a run that starts them (a
    // condenser or dual optimisation) asks for them, or no evaporator optimisation could run.
    if (condenser && !exists(programs, "COILS/TORVO/itorvo")) {
        messages().show("The quiet condenser simulator itorvo (version 5.0) not found\n" +
                        (programs / "COILS/TORVO/itorvo").string());
        return;
    }
    if (condenser && !exists(*o, "COILS/TORVO/HX/frimo.opc")) {
        messages().show("The condenser conditions not found\n" + (*o / "COILS/TORVO/HX/frimo.opc").string());
        return;
    }
    // When nothing is found, the expected path is kept so that the message below can name it.
    const fs::path orvik = findPath("Orvik", programs).value_or(programs / "Orvik");
    if (!exists(programs, "Orvik")) {
        messages().show("Orvik not found\n" + orvik.string());
        return;
    }

    if (m_nOptHxType == 3) {
        // This must come before the table selectors are written, as it creates the Table folder
        // they go into.
        if (!PrepareOptimizerSimulator(*o, refrigerant)) return;
        const fs::path t = pathForCreate("COILS/FRIMO/Table", *o);
        if (!WriteOptTableEvaporator(t, refrigerant)) return;
    } else if (m_nOptHxType == 12) {
        // The preparation above builds only the FRIMO tree, so the condenser's table folder is
        // created here.
        fs::path t = pathForCreate("COILS/TORVO/Table", *o);
        fs::create_directories(t, ec);
        if (!WriteOptTableCondenser(t, refrigerant)) return;
    } else {
        return;
    }

    if (auto best = findPath("ORVIKR", *o)) {
        // Up to ten designs with five files each are collected, but only those that exist are
        // listed.
        std::vector<fs::path> old;
        for (int n = 1; n <= 10; ++n)
            for (const char* pattern :
                 {"best%d.dat", "best%d.opc", "best%d.vel", "best%d_simplified.dat", "best%d_simplified.opc"})
                if (auto f = findPath(strprintf(pattern, n), *best)) old.push_back(*f);
        // The last optimisation's designs go, as before every run; the user is told which, and
        // which open windows show one of them, before anything is deleted.
        if (!old.empty()) {
            std::string names;
            for (const fs::path& f : old) names += (names.empty() ? "" : ", ") + f.filename().string();
            std::string open;
            for (const CCoilDoc* d : LiveDocuments()) {
                std::error_code same;
                for (const fs::path& f : old)
                    if (!d->m_strDocPath.empty() && fs::equivalent(d->m_strDocPath, f, same))
                        open += "\n" + f.filename().string() +
                                " is open in a window: the window keeps what it shows (Save writes it again).";
            }
            // Answering no ends the command with the old designs still in place.
            if (!messages().ask("Optimize Circuitry deletes the best designs of the last optimisation in " +
                                best->string() + ": " + names + "." + open + "\nDelete them and optimise?"))
                return;
            for (const fs::path& f : old) fs::remove(f, ec);
        }
        // The mark of a complete set names the deleted designs until the next run writes its own.
        if (auto mark = findPath("bestset.txt", *best)) fs::remove(*mark, ec);
    }
    // A trace or log left by an earlier run must not be reported as this one's.
    deleteIn(*o, "orviktrace.log");
    // The log has to go as well as the trace, because ReadBestCapacity turns to it when no trace
    // is found.
    deleteIn(*o, "orvik.log");

    const ChildRun run = messages().runChild(orvik, {}, *o, "Orvik");
    if (!run.started) {
        messages().show("Orvik could not be started\n" + orvik.string());
        return;
    }
    // Whatever a stopped or failed run left behind is not read, so no half-finished design is
    // presented as a result.
    if (run.stopped || run.status != 0) {
        messages().show("The optimisation failed; no design is reported.\n" + ChildFailure("Orvik", run));
        return;
    }

    // Two signs are weighed: without best1.dat there was no valid design, even if a capacity was
    // logged. A design without a readable capacity is reported as completed with errors.
    auto capacity = ReadBestCapacity(*o);
    const auto best1 = findPath("ORVIKR/best1.dat", *o);
    if (!best1)
        messages().show(
            "Orvik was unable to find enough valid designs.  Please try again with a higher number of generations or "
            "designs per generation.");
    else if (!capacity)
        messages().show("Orvik has completed its simulations, but there were errors.");
    else
        messages().show(strprintf("Orvik has completed its simulations.  The best capacity found was %.2f kW.\r\n",
                                  static_cast<double>(*capacity)) +
                        "Note: The capacity does not include the heat generated by fan.\r\n" +
                        // The best design is a coil file the user opens next; the box says where.
                        "The best design is " + best1->string() + ", the next best beside it (best2.dat, ...).\r\n");
}

}  // namespace korvex

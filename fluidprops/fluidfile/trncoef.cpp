// Readers of the transport blocks of a fluid file.
#include "fluidfile/trncoef.h"

#include <cstdlib>

#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/textutil.h"
#include "core/trnlims.h"

#include "fluidfile/blocklines.h"
#include "fluidfile/rpncompile.h"

namespace veltrix {

namespace {

// Slot by slot: a temporary of a whole area would take as many pages of stack as it has.
template <class Area> void resetSlots(Area& a) {
    for (auto& m : a.s) m = {};
}

// Resets just the slots marked as used. This relies on the readers setting the mark before they
// store anything; a slot filled without it would keep its data.
template <class Area> void resetUsedSlots(Area& a) {
    for (std::size_t k = 0; k < a.s.size(); ++k)
        if (a.used[k]) {
            a.s[k] = {};
            a.used[k] = false;
        }
}

}  // namespace

// Returns the transport tables to their initial values. Limits in TRNLIMS and model codes in
// MODCODES are not touched here.
void clearTrnCoef() {
    resetSlots(ETACOEF);
    resetSlots(TCXCOEF);
    resetUsedSlots(TKCOEF);
    resetSlots(ECSTRN);
    resetUsedSlots(CICOEF);
}

namespace {

// A block that cannot be read as its layout says: a bad value, a count beyond the table or
// the end of the file. The reader records 102 and stops.
struct BadBlock {};

// The reading interface shared by the block readers. Failed reads leave by exception and are
// turned into an error by guarded(). A failed equation compile does not throw: it writes its own
// error to the caller's pair, and the reader must look at the result if it wants to go on.
class Block {
public:
    Block(recio::InFile& unit, int k, int& errcode, std::string& errmsg)
        : unit_(unit), k_(k), errcode_(errcode), errmsg_(errmsg) {}

    // The equation-language program that follows, compiled for the slot in the given mode;
    // false when the compile failed (error 691 in the reader's error pair).
    bool equations(int mode) {
        RPNEQN(mode, k_, unit_, errcode_, errmsg_);
        // Zero and negative codes count as success.
        return errcode_ <= 0;
    }

    // One list-directed read (a record with too few values continues on the next).
    template <class... T> void line(T&... v) {
        expectLine(sizeof...(T) == 1 ? "a number" : std::to_string(sizeof...(T)) + " numbers");
        unit_.readList({recio::In(v)...});
    }

    double real() {
        double v = 0;
        line(v);
        return v;
    }

    // A count in [0, room]; room is what is left of the table.
    int count(int room) {
        int n = 0;
        line(n);
        return checked(n, room);
    }
    // Static, so that counts read several to a line, or added up from parts, can be tested by the
    // same rule.
    static int checked(int n, int room) {
        if (n < 0 || n > room) throw BadBlock{};
        return n;
    }

    // The first three characters of the next record after its leading blanks.
    std::string code() { return fixlen(text(), 3); }
    std::string text() {
        std::string rec;
        if (!unit_.readRecord(rec)) throw BadBlock{};
        return TRIMLEFT(rec);
    }
    void skip(int n) {
        if (!skipBlockLines(unit_, n)) throw BadBlock{};
    }

private:
    recio::InFile& unit_;
    int k_;
    int& errcode_;
    std::string& errmsg_;
};

// The third character of a model code selects the layout: "VS1" gives '1'. A shorter code gives a
// blank, which matches no numbered layout.
char layout(std::string_view code) { return code.size() >= 3 ? code[2] : ' '; }

double fileVersion(int k) { return FLDINFO.hfileversion[k]; }

// Runs body; a read failure becomes error 102 of slot k.
template <class F> void guarded(recio::InFile& unit, int k, int& errcode, std::string& errmsg, F body) {
    // The error pair is cleared first, so a unit that is not open returns without an error. A slot
    // out of range is recorded as a block error before any table is indexed. Values read before a
    // failure stay in the tables.
    clearErr(errcode, errmsg);
    if (!unit.isOpen()) return;
    if (k < 1 || k > kMaxSlot) {
        recordBlockError(unit, k, errcode, errmsg);
        return;
    }
    try {
        Block b(unit, k, errcode, errmsg);
        body(b);
    } catch (const recio::RecordError&) {
        recordBlockError(unit, k, errcode, errmsg);
    } catch (const BadBlock&) {
        recordBlockError(unit, k, errcode, errmsg);
    }
}

void readLimits(Block& b, ModelLimits& m) {
    m.tmin = b.real();
    m.tmax = b.real();
    m.pmax = b.real();
    m.dmax = b.real();
}

// ------------------------------------------------------------------------- viscosity

class EtaReader {
public:
    EtaReader(Block& b, int k, char form) : b_(b), k_(k), form_(form), m_(ETACOEF.s[k]) {}

    // Follows the order of the lines in the file, so the steps cannot be rearranged. Layouts
    // differ in which lines they have and where the counts stand; form_ decides at each step.
    void run() {
        std::string& ci = MODCODES.etaci[k_];
        ci = "   ";
        // Layout 7 returns without reading this code, so it needs a value that does not stem from
        // an earlier fluid.
        m_.etacrcode = "NUL";
        readLimits(b_, TRNLIMS.eta[k_]);
        if (is("237")) ci = b_.code();
        // Needed before any counts are read: layouts that lack a group rely on its count being
        // zero, and the fallback at the end relies on zero reducing values.
        clearCounts();
        if (form_ == '7') {
            // The four molecular lines are present only when a collision integral is named.
            if (ci != "NUL") {
                m_.etasigma = b_.real();
                m_.etaeps = b_.real();
                b_.line(m_.etatred, m_.etavred);
                b_.line(m_.etacea, m_.etacet);
            }
            b_.equations(-1);
            return;
        }
        if (form_ == '2') vs2Terms();
        counts();
        dilute();
        initialDensity();
        // Layouts 1 and 6 give the residual counts here, after the initial-density terms. Layout 0
        // has given them in counts() already.
        if (is("16")) {
            int n[6] = {};
            b_.line(n[0], n[1], n[2], n[3], n[4], n[5]);
            setResidualCounts(n[0], n[1], n[2], n[3], n[4], n[5]);
        }
        if (form_ == '4') {
            friction();
            m_.etacrcode = b_.code();
            return;
        }
        if (form_ == '5') chung();
        if (is("16")) b_.line(m_.etatredr, m_.etadredr, m_.etavredr);
        residual();
        m_.etacrcode = b_.code();
        // Where the dilute gas has no reducing values of its own, it takes over those of the
        // residual part.
        if (m_.etatred == 0) m_.etatred = m_.etatredr;
        if (m_.etavred == 0) m_.etavred = m_.etavredr;
    }

private:
    // The '?' form of an unlisted layout is found in none of the lists, so it skips these steps.
    bool is(std::string_view forms) const { return forms.find(form_) != std::string_view::npos; }

    void clearCounts() {
        m_.etatredr = m_.etadredr = m_.etavredr = m_.etatred = m_.etavred = 0;
        m_.ndgchung = m_.ndgci = m_.ndgmul = m_.ndgdiv = m_.nbterms = 0;
        m_.nrpoly = m_.nrsum = m_.nrnum = m_.nrden = m_.nrxnum = m_.nrxden = 0;
        m_.vs2flag = m_.chungflag = 0;
        m_.nchungrows = 0;
    }

    // Room left in the term table.
    int room() const { return kMaxEtaTerms - used_; }

    // n terms of coefficient and temperature exponent, numbered on from the last one read.
    void terms(int n) {
        // Tested for the whole group before the first line is read. With 13 rows in use, a group
        // of 9 terms fills rows 14 to 22.
        Block::checked(n, room());
        for (int j = 0; j < n; ++j) {
            ++used_;
            b_.line(m_.etacoef[used_], m_.etatexp[used_]);
        }
    }

    void vs2Terms() {
        m_.vs2flag = 1;
        m_.etasigma = b_.real();
        m_.etaeps = b_.real();
        m_.etacoef[1] = b_.real();
        // Files from this version on give the exponent of the first term and the last coefficient.
        // For older ones these are 0.5 and the slot's critical density, which must therefore be in
        // FLUIDK before this block is read.
        const bool recent = fileVersion(k_) >= 6.099;
        m_.etatexp[1] = recent ? b_.real() : 0.5;
        for (int j = 2; j <= 12; ++j) m_.etacoef[j] = b_.real();
        m_.etacoef[13] = recent ? b_.real() : FLUIDK.dcrit[k_];
        used_ = 13;
        m_.etatred = m_.etavred = 1;
    }

    void counts() {
        if (form_ == '0') {
            m_.etahccode = b_.code();
            int n[8] = {};
            b_.line(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
            // Each count is held against the full table here; whether the groups fit together is
            // tested as they are read.
            m_.ndgci = Block::checked(n[0], kMaxEtaTerms);
            m_.nbterms = Block::checked(n[1], kMaxEtaTerms);
            setResidualCounts(n[2], n[3], n[4], n[5], n[6], n[7]);
        } else if (form_ == '5') {
            m_.ndgchung = b_.count(kMaxEtaTerms);
        } else if (is("16")) {
            m_.ndgci = b_.count(kMaxEtaTerms);
        } else if (form_ == '4') {
            int n[3] = {};
            b_.line(n[0], n[1], n[2]);
            m_.ndgci = Block::checked(n[0], kMaxEtaTerms);
            m_.ndgmul = Block::checked(n[1], kMaxEtaTerms);
            m_.ndgdiv = Block::checked(n[2], kMaxEtaTerms);
        }
    }

    void setResidualCounts(int poly, int sum, int num, int den, int xnum, int xden) {
        // The polynomial count may be negative. residual() reads as many terms as its absolute
        // value, while the sign is kept in nrpoly.
        if (std::abs(poly) > kMaxEtaTerms) throw BadBlock{};
        for (int n : {sum, num, den, xnum, xden}) Block::checked(n, kMaxEtaTerms);
        m_.nrpoly = poly;
        m_.nrsum = sum;
        m_.nrnum = num;
        m_.nrden = den;
        m_.nrxnum = xnum;
        m_.nrxden = xden;
    }

    void dilute() {
        // Without dilute-gas terms the collision code, the molecular values and the reducing
        // values are not in the file, and the code read earlier by layouts 2 and 3 stays.
        if (m_.ndgci + m_.ndgchung > 0) {
            MODCODES.etaci[k_] = b_.code();
            m_.etasigma = b_.real();
            m_.etaeps = b_.real();
            b_.line(m_.etatred, m_.etavred);
            if (form_ == '5') {
                m_.etachung.sigma = m_.etasigma;
                m_.etachung.eps = m_.etaeps;
            }
        }
        terms(m_.ndgci + m_.ndgmul + m_.ndgchung + m_.ndgdiv);
        // Layout 0 has its residual reducing values at this point; layouts 1 and 6 read theirs
        // after the residual counts.
        if (form_ == '0' && m_.nrpoly + m_.nrsum + m_.nrnum + m_.nrden > 0)
            b_.line(m_.etatredr, m_.etadredr, m_.etavredr);
    }

    void initialDensity() {
        // Layout 0 has its count from the common line, and for layout 2 it remains at zero, so
        // that layout reads no such terms.
        if (form_ != '0' && form_ != '2') m_.nbterms = b_.count(kMaxEtaTerms);
        if (m_.nbterms <= 0) return;
        if (form_ != '0') b_.line(m_.etatredb, m_.etabred);
        terms(m_.nbterms);
    }

    void friction() {
        const double version = fileVersion(k_);
        // Rows have five values in files after version 8 and three before. Each row is zeroed
        // first, so the missing two are 0. The eighth row exists from version 9 on: a version 8.5
        // file has seven rows of five, and row 8 stays zero.
        const int width = version > 8 ? 5 : 3;
        for (int v = 1; v <= 7; ++v) {
            auto& f = m_.etafric[v];
            f = {};
            if (width == 5)
                b_.line(f[0], f[1], f[2], f[3], f[4]);
            else
                b_.line(f[0], f[1], f[2]);
        }
        auto& f8 = m_.etafric[8];
        f8 = {};
        if (version >= 9) b_.line(f8[0], f8[1], f8[2], f8[3], f8[4]);
    }

    void chung() {
        m_.chungflag = 1;
        m_.etavredr = 1;
        ChungParams& c = m_.etachung;
        b_.line(c.omega, c.mur, c.kappa);
        // The block's own parameters serve as row 1. If a table follows, its first row replaces
        // them.
        m_.chungrows[1] = c;
        const int n = b_.count(kMaxChungRows);
        for (int r = 1; r <= n; ++r) {
            ChungParams& row = m_.chungrows[r];
            b_.line(row.sigma, row.eps, row.omega, row.mur, row.kappa);
            // Counted up row by row, so after a failed read the count covers complete rows only.
            m_.nchungrows = r;
        }
    }

    // Three groups follow one another in the table with two, four and five values to a line. The
    // order of the groups is that of the file and fixes the row numbers.
    void residual() {
        terms(std::abs(m_.nrpoly));
        const int nx = m_.nrxnum + m_.nrxden;
        Block::checked(nx, room());
        for (int j = 0; j < nx; ++j) {
            ++used_;
            b_.line(m_.etacoef[used_], m_.etatexp[used_], m_.etadexp[used_], m_.etalexp[used_]);
        }
        const int ns = m_.nrsum + m_.nrnum + m_.nrden;
        Block::checked(ns, room());
        for (int j = 0; j < ns; ++j) {
            ++used_;
            b_.line(m_.etacoef[used_], m_.etatexp[used_], m_.etadexp[used_], m_.etapexp[used_], m_.etalexp[used_]);
        }
    }

    Block& b_;
    const int k_;
    const char form_;
    EtaModel& m_;
    // The last table row filled. Rows are numbered from 1.
    int used_ = 0;
};

// ------------------------------------------------------------------------- conductivity

class TcxReader {
public:
    TcxReader(Block& b, int k) : b_(b), k_(k), m_(TCXCOEF.s[k]) {}

    void run(char form) {
        readLimits(b_, TRNLIMS.tcx[k_]);
        std::string& tk = MODCODES.tcxtk[k_];
        tk = "   ";
        switch (form) {
        case '7':
            MODCODES.tcxci[k_] = "   ";
            // The enhancement code follows the program, and its place is known only if the compile
            // has reached the end of the coefficients. After a failure the code stays blank.
            if (b_.equations(-2)) tk = b_.code();
            return;
        case '0': fluidSpecific(); break;
        // Returns at once, as kineticTheory() has read the enhancement code in the middle of its
        // coefficients.
        case '2': kineticTheory(); return;
        case '3': collisionPolynomial(); break;
        case '5': chung(); break;
        default: general(); break;
        }
        tk = b_.code();
    }

private:
    void rows(int first, int last) {
        for (int r = first; r <= last; ++r) m_.tcxn[r] = b_.real();
    }

    void fluidSpecific() {
        m_.tcxhccode = b_.code();
        int n[4] = {};
        // Zeroed before the new counts are read, so a failure on that line leaves no counts from
        // an earlier fluid.
        m_.ntcx0n = m_.ntcx0d = m_.ntcxbn = m_.ntcxbd = 0;
        b_.line(n[0], n[1], n[2], n[3]);
        if (!countsFit(n, kMaxTcxRows)) throw BadBlock{};
        m_.ntcx0n = n[0];
        m_.ntcx0d = n[1];
        m_.ntcxbn = n[2];
        m_.ntcxbd = n[3];
        const int s = n[0] + n[1] + n[2] + n[3];
        if (s < 1) return;
        b_.line(m_.tcxtb, m_.tcxdb, m_.tcxlb);
        for (int r = 1; r <= s; ++r) b_.line(m_.tcxn[r], m_.tcxt[r], m_.tcxd[r], m_.tcxl[r], m_.tcxi[r]);
    }

    void kineticTheory() {
        MODCODES.tcxci[k_] = b_.code();
        rows(1, 13);
        std::string& tk = MODCODES.tcxtk[k_];
        tk = b_.code();
        // The last 17 coefficients are present only if an enhancement model is named.
        if (tk != "NUL") rows(14, 30);
    }

    void collisionPolynomial() {
        rows(1, 3);
        // Row 3 is the one row with an exponent, which stands on its own line between the third
        // and fourth coefficients.
        m_.tcxt[3] = b_.real();
        rows(4, 26);
    }

    void chung() {
        m_.tc5sig = b_.real();
        m_.tc5eps = b_.real();
        b_.line(m_.tc5omega, m_.tc5mur, m_.tc5kappa);
        // As with the viscosity rows, the block's own parameters are set 1 until a table of sets
        // replaces them.
        m_.tc5set[1] = {m_.tc5sig, m_.tc5eps, m_.tc5omega, m_.tc5mur, m_.tc5kappa};
        m_.ntc5set = 0;
        const int n = b_.count(kMaxTc5Sets);
        for (int j = 1; j <= n; ++j) {
            Tc5Set& s = m_.tc5set[j];
            b_.line(s.sigma, s.eps, s.omega, s.mur, s.kappa);
            m_.ntc5set = j;
        }
    }

    void general() {
        m_.ntcx0n = m_.ntcx0d = m_.ntcxbn = m_.ntcxbd = 0;
        int d[2] = {};
        b_.line(d[0], d[1]);
        if (!countsFit(d, kMaxTcxRows)) throw BadBlock{};
        m_.ntcx0n = d[0];
        m_.ntcx0d = d[1];
        // The reducing line depends on the numerator count alone; a block with only denominator
        // terms goes straight to its terms.
        if (d[0] >= 1) b_.line(m_.tcxt0, m_.tcxl0);
        int r = 0;
        for (int j = 0; j < d[0] + d[1]; ++j) {
            ++r;
            b_.line(m_.tcxn[r], m_.tcxt[r]);
        }
        int g[2] = {};
        b_.line(g[0], g[1]);
        // The background terms continue behind the dilute-gas ones. With 3 and 1 dilute terms the
        // background starts at row 5, and only the rows left may be claimed.
        if (!countsFit(g, kMaxTcxRows - r)) throw BadBlock{};
        m_.ntcxbn = g[0];
        m_.ntcxbd = g[1];
        if (g[0] + g[1] < 1) return;
        b_.line(m_.tcxtb, m_.tcxdb, m_.tcxlb);
        for (int j = 0; j < g[0] + g[1]; ++j) {
            ++r;
            b_.line(m_.tcxn[r], m_.tcxt[r], m_.tcxd[r], m_.tcxl[r]);
        }
    }

    Block& b_;
    const int k_;
    TcxModel& m_;
};

void readEnhancement(Block& b, int k, std::string_view code) {
    // Set before the first value is stored, so that clearTrnCoef() also resets a slot whose block
    // failed partway.
    TKCOEF.used[k] = true;
    TkModel& m = TKCOEF.s[k];
    m.tktmin = b.real();
    m.tktmax = b.real();
    m.tkpmax = b.real();
    m.tkdmax = b.real();
    const std::string c = fixlen(code, 3);
    if (c == "TK6") {
        int n[2] = {};
        b.line(n[0], n[1]);
        const int mcount = Block::checked(n[0], kMaxTkRows);
        // The second count is used only to tell whether a reducing line follows, so it need not
        // fit a table. That line is read to keep the position and its values are dropped.
        if (n[1] < 0) throw BadBlock{};
        if (n[0] + n[1] >= 1) {
            double skip1 = 0, skip2 = 0;
            b.line(skip1, skip2);
        }
        for (int j = 1; j <= mcount; ++j) m.tk6val[j] = b.real();
        return;
    }
    if (c == "TK7") {
        b.equations(-3);
        return;
    }
    int n[3] = {};
    m.ntka = m.ntkb = m.ntkc = 0;
    b.line(n[0], n[1], n[2]);
    const bool tk1 = c == "TK1";
    // Only TK1 stores the third group, and it does so behind the first in the same rows, so there
    // the two must fit together.
    if (n[0] < 0 || n[1] < 0 || n[2] < 0 || n[0] + (tk1 ? n[2] : 0) > kMaxTkRows) throw BadBlock{};
    m.ntka = n[0];
    m.ntkb = n[1];
    m.ntkc = n[2];
    if (m.ntka >= 1) {
        // TK4 has one value more on this line, in second place.
        if (c == "TK4")
            b.line(m.tktr, m.tkx2, m.tkdr, m.tklr);
        else
            b.line(m.tktr, m.tkdr, m.tklr);
        for (int i = 1; i <= m.ntka; ++i) {
            if (tk1)
                b.line(m.tkc1[i], m.tkc2[i], m.tkc3[i], m.tkc4[i], m.tkc5[i], m.tki1[i]);
            else
                b.line(m.tkc1[i]);
        }
    }
    if (!tk1 || m.ntkc < 1) return;
    b.line(m.tktr2, m.tkdr2);
    for (int j = 1; j <= m.ntkc; ++j) {
        // With 4 rows in the first group, the third group starts at row 5. Its columns come in a
        // different order from those of the first group.
        const int i = m.ntka + j;
        b.line(m.tkc1[i], m.tkc2[i], m.tki2[i], m.tkc3[i], m.tki3[i], m.tki1[i]);
    }
}

// ------------------------------------------------------------------------- ECS, collision integrals

void readCorrTable(Block& b, EcsCorrTable& t) {
    t.n = t.m = t.third = 0;
    int n[3] = {};
    b.line(n[0], n[1], n[2]);
    // A negative count adds no rows but is stored as written: counts of 2 and -1 read two rows and
    // leave t.m at -1.
    const int rows = (n[0] > 0 ? n[0] : 0) + (n[1] > 0 ? n[1] : 0);
    Block::checked(rows, kMaxEcsRows);
    t.n = n[0];
    t.m = n[1];
    t.third = n[2];
    for (int r = 1; r <= rows; ++r) {
        auto& v = t.rows[r];
        b.line(v[0], v[1], v[2], v[3]);
    }
}

void readEcs(Block& b, int s, std::string& reffile, std::string& refcode) {
    EcsTransport& e = ECSTRN.s[s];
    // Files before version 10 have no line for this code. The preset makes them behave like files
    // that name no dilute-gas factor, which leaves dilfac at 1.
    std::string dilcode = "ZRF";
    e.dilfac = 1.0;
    e.tkecs = "   ";
    readLimits(b, TRNLIMS.ecs[s]);
    const std::string ref = b.text();
    // The line starts with the three-letter equation-of-state code, and the file name begins at
    // the fifth character, as in "FEQ NAME.FLD".
    refcode = fixlen(ref, 3);
    // A file name holds no "!": what follows one is a comment.
    std::string_view name = ref.size() > 4 ? std::string_view(ref).substr(4) : std::string_view();
    reffile = fixlen(rtrim(name.substr(0, name.find('!'))));
    const std::string eta = b.code();
    const std::string tcx = b.code();
    const double version = fileVersion(s);
    if (version >= 10) dilcode = b.code();
    if (dilcode != "ZRF" && dilcode != "NUL") e.dilfac = b.real();
    b.line(e.ljmode);
    e.sigma = b.real();
    e.epsk = b.real();
    ModcodesArea& c = MODCODES;
    // The reference fluid's transport models go to the last slot and to the component's own
    // reference slot. RDSECT fills the same two with the file name and equation of state after
    // this returns.
    c.eta[kMaxSlot] = eta;
    c.tcx[kMaxSlot] = tcx;
    if (s <= kMaxComp) {
        c.eta[kMaxComp + s] = eta;
        c.tcx[kMaxComp + s] = tcx;
    }
    e.nfint = 0;
    // The table of internal-energy factors' count and rows is absent from older files, so nfint
    // must already be zero here.
    if (version >= 6.0009) {
        const int nf = b.count(kMaxEcsRows);
        for (int j = 1; j <= nf; ++j) {
            auto& v = e.fint[j];
            b.line(v[0], v[1], v[2], v[3]);
            e.nfint = j;
        }
    }
    readCorrTable(b, e.visc);
    readCorrTable(b, e.cond);
    // transportAuxBlock() compares this code with a later TK6 block to decide whether to read it.
    e.tkecs = b.code();
}

void readCollision(Block& b, int i, std::string_view code) {
    CICOEF.used[i] = true;
    CollisionSet& c = CICOEF.s[i];
    b.skip(4);
    const bool ci2 = fixlen(code, 3) == "CI2";
    // CI2 has its own count and coefficient arrays, so a block of another form can be held for the
    // same slot without either overwriting the other.
    int& count = ci2 ? c.count2 : c.count1;
    count = 0;
    int n = 0;
    b.line(n);
    if (n > kMaxCiTerms) throw BadBlock{};
    count = n;  // none read for a count of 0 or less
    for (int j = 1; j <= n; ++j) {
        if (ci2) {
            c.c[j] = b.real();
            c.c2[j] = 0;
        } else {
            b.line(c.b[j], c.nexp[j]);
        }
    }
}

}  // namespace

void RDETAM(recio::InFile& unit, int k, std::string_view code, int& errcode, std::string& errmsg) {
    guarded(unit, k, errcode, errmsg, [&](Block& b) {
        const char c = layout(code);
        // Any character outside '0' to '7' becomes '?', so the reader takes just the steps that
        // are not tied to a layout.
        const char form = c >= '0' && c <= '7' ? c : '?';
        EtaReader(b, k, form).run();
    });
}

void RDTCXM(recio::InFile& unit, int k, std::string_view code, int& errcode, std::string& errmsg) {
    // The character is passed on unchanged because run() sends every layout it does not list to
    // general().
    guarded(unit, k, errcode, errmsg, [&](Block& b) { TcxReader(b, k).run(layout(code)); });
}

void RDTCXC(recio::InFile& unit, int k, std::string_view code, int& errcode, std::string& errmsg) {
    guarded(unit, k, errcode, errmsg, [&](Block& b) { readEnhancement(b, k, code); });
}

void RDCINT(recio::InFile& unit, int i, std::string_view code, int& errcode, std::string& errmsg) {
    guarded(unit, i, errcode, errmsg, [&](Block& b) { readCollision(b, i, code); });
}

void RDECSM(recio::InFile& unit, int s, std::string& reffile, std::string& refcode, int& errcode, std::string& errmsg) {
    guarded(unit, s, errcode, errmsg, [&](Block& b) { readEcs(b, s, reffile, refcode); });
}

}  // namespace veltrix

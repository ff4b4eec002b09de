// The refrigerant property look-up table and the refrigerant mixture, with their reader.
// Every array is indexed from 1 as in the table file (slot 0 unused); table arrays are
// read [slot][level] and the composition arrays [slot][level][composition slot].
#pragma once

#include <array>
#include <string>
#include <type_traits>

namespace frimo {

inline constexpr int kMaxPres = 150;            // pressure levels
inline constexpr int kMaxEnth = 100;            // enthalpy grid points per level
inline constexpr int kMaxSlots = kMaxEnth + 2;  // grid plus the two saturated slots
inline constexpr int kTabComp = 6;              // composition slots of the table body
inline constexpr int kMaxTableComp = 5;         // components a table serves (header holds five)
inline constexpr int kMaxComp = 20;             // composition arrays of the mixture

template <class T> using PerLevel = std::array<T, kMaxPres + 1>;

// The count of accesses that can change a table array (a writable element, an assignment),
// kept in ptable.cpp: answers kept from the table key on it, as on the table's scalars.
unsigned long long tableWrites();
void countTableWrite();

// Storage of a table array: assigning it counts as a table write. No member initializer: PTABLE's
// static storage starts zero, and a constructor writing megabytes of zeros would touch every
// page of it, where a table fills only its own levels. A table array of a value-initialized
// area (PtableArea{}) is zero as well.
template <class Data> class CountedStorage {
public:
    CountedStorage() = default;
    CountedStorage(const CountedStorage&) = default;
    CountedStorage& operator=(const CountedStorage& o) {
        countTableWrite();
        d_ = o.d_;
        return *this;
    }
    bool operator==(const CountedStorage&) const = default;

protected:
    Data d_;
};

// The pressure levels: a fixed array whose writable elements count as table writes.
class LevelValues : public CountedStorage<PerLevel<double>> {
public:
    double operator[](int l) const { return d_[l]; }
    double& operator[](int l) {
        countTableWrite();
        return d_[l];
    }
};

// A table array, read as a[slot][level] and stored level by level with the slot fastest: the
// look-ups scan the slots of one level, which then lie side by side in memory. Its writable
// elements count as table writes.
template <class V>
class SlotLevelTable : public CountedStorage<std::array<std::array<V, kMaxSlots + 1>, kMaxPres + 1>> {
public:
    // One slot across the levels: a[k][l].
    template <class Table, class Ref> class Slot {
    public:
        Slot(Table& t, int k) : t_(t), k_(k) {}
        Ref operator[](int l) const {
            if constexpr (!std::is_const_v<std::remove_reference_t<Ref>>) countTableWrite();
            return t_.d_[l][k_];
        }

    private:
        Table& t_;
        int k_;
    };
    Slot<SlotLevelTable, V&> operator[](int k) { return {*this, k}; }
    Slot<const SlotLevelTable, const V&> operator[](int k) const { return {*this, k}; }
    // The slots of level l side by side: level(l)[k] is a[k][l].
    const V* level(int l) const { return this->d_[l].data(); }
};
using SlotLevel = SlotLevelTable<double>;
using SlotLevelComp = SlotLevelTable<std::array<double, kTabComp + 1>>;
static_assert(std::is_trivially_default_constructible_v<SlotLevelComp> &&
              std::is_trivially_default_constructible_v<LevelValues>);

struct PtableArea {
    double PCTAB = 0;   // critical pressure of the latest look-up (kPa)
    double PCCONF = 0;  // critical pressure found by the table configuration (kPa)
    double PUPPER = 0, PLOWER = 0;
    double PSTEP = 0;  // kPa, or in ln p when LOGSTEP is not 0
    int NPRES = 0;
    int NENTH = 0;
    double TUPPER = 0, TLOWER = 0;             // carried only
    double HLOWER = 0, HUPPER = 0, HSTEP = 0;  // J/mol
    int LOGSTEP = 0;
    int ITABLE = -1;  // 1: look-ups may answer from the table; -1 while it is read
    // The tables: no member initializers (see CountedStorage).
    LevelValues PRES;  // kPa, ascending
    SlotLevel QTAB, HTAB, TTAB, VLTAB, VVTAB;
    SlotLevelComp XLTAB, XVTAB;
    SlotLevel VTAB, CVTAB, CPTAB, WTAB;
    SlotLevel ETALTAB, TCXLTAB, ETAVTAB, TCXVTAB;
    int IBUB = 0, IDEW = 0;  // saturated-liquid and saturated-vapour slots
    std::string TABFILE;     // file the reader opens, "table\TABLE.EVP"
    std::string TABTITLE;    // 80 characters, blank-padded
    long NAMEREC = 0;        // record of the trailer's component names (0: none read)
};
inline PtableArea PTABLE;

struct RefmixArea {
    int NCOMP = 0;
    std::array<int, kMaxComp + 1> ICOMP{};
    std::array<double, kMaxComp + 1> XMASS{}, XMOLE{};
    double WMMIX = 0;                               // g/mol
    std::array<double, kMaxComp + 1> WMCOMP{};      // g/mol
    std::array<std::string, kMaxComp + 1> CNAME{};  // 10 characters, blank-padded
    std::array<std::string, kMaxComp + 1> FLDPATH{};
    std::string MIXPATH, REFST;
    double TCRIT = 0, PCRIT = 0, VCRIT = 0;                 // K, kPa, L/mol
    std::array<std::array<double, 6>, 6> CMAT1{}, CMAT2{};  // [row][column], carried only
    double WMCOPY = 0;
    std::array<double, kMaxComp + 1> XMCOPY{};
    double PCCOPY = 0;
};
inline RefmixArea REFMIX;

// Reads the table selector file named by TABFILE into PTABLE and REFMIX. MODE 0 reads the
// header only; any other MODE the body and trailer as well. Stops the program on failure.
void RDTABLE(int MODE);
// The same for a table as the generator writes it: a 6-character first record, no selector
// line and no trailer. Stops without a pause.
void RDTABL0(int MODE);
// Saturated slots of the generator's two grids (24 and 48 points); other grids unchanged.
void TBLGRID();

}  // namespace frimo

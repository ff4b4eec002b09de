// Records and program-wide state of the rule learner.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace lum {

enum DomType { NOM = 0, LIN = 1, INT = 2, CYC = 3, STR = 4, CON = 5, IGN = 6 };

using Bits = std::vector<uint8_t>;

struct ValueEntry {
    ValueEntry* next = nullptr;
    int kind = 1;  // 1 name entry, 0 number entry
    std::string name;
    double num = 0.0;  // continuous domain: upper bound of the value's interval
};

struct StructNode {
    StructNode* next = nullptr;
    std::vector<uint8_t> subs;  // sub-value set, most significant bit first
    std::string name;
    int rank = 0;
    bool work = false;
};

// A structured domain's hierarchy as lists, made once from its structure nodes and made again
// only when they or the domain's size change.
struct Hierarchy {
    bool built = false;
    unsigned rev = 0;
    int maxidx = -1;
    const StructNode* head = nullptr;
    std::vector<const StructNode*> nodes;    // every node, in list order
    std::vector<bool> valid;                 // by node: its rank is a value of the domain
    std::vector<int> node_of;                // by value: the first node of that rank, or -1
    std::vector<std::vector<int>> children;  // by node: its sub-values, ascending
    std::vector<std::vector<int>> parents;   // by value: the nodes holding it, in list order
};

// Look-ups into a domain's value list: entries by position (made again when the list is made
// anew), and first entry by name and the sorted numbers (made again when an entry changes).
struct ValueIndex {
    const ValueEntry* head = nullptr;
    std::vector<ValueEntry*> entries;
    bool named = false;
    unsigned rev = 0;
    std::unordered_map<std::string, int> byname;
    std::vector<double> sorted;
};

struct Domain {
    Domain* next = nullptr;
    std::string name;
    double cost = 1.0;
    int type = NOM;
    int maxidx = 2;
    StructNode* structs = nullptr;
    ValueEntry* values = nullptr;
    int width = 2;
    double scope = 0.9;
    unsigned structrev = 0;                       // grows with every change of the structure nodes
    std::unordered_map<int, StructNode*> byrank;  // the structure nodes by rank, while reading
    StructNode* structtail = nullptr;
    mutable Hierarchy hier;
    unsigned valuerev = 0;  // grows with every change of a value entry
    mutable ValueIndex vindex;
};

struct Attribute {
    std::string name;
    unsigned flags = 0;
    Domain* dom = nullptr;
};

struct Run {
    Run* next = nullptr;
    int Experiment = 1;
    std::string InconsistencyResolve = "neg";
    std::string InterruleRel = "ic";
    int ScopeOfSearch = 1;
    std::string CriteriaTable = "default";
    std::string InputToPrint = "pv";
    std::string GenLevel = "mini";
    std::string RuleWtsToPrint = "rule";
    std::string TestingInstructions = "m";
    std::string PrintTrainTime = "yes";
    bool PrettyPrint = true;
    bool TestGivenRules = false;
    bool NoisyData = false;
    bool RemoveFlexRules = true;
    int RulesBeforeQuit = 0;
    int NegsBeforeQuit = 0;
    double tolfactor = 0.0;
};

struct Crit {
    int num = 0;
    double tol = 0.0;
};

struct CritTable {
    CritTable* next = nullptr;
    std::string name;
    Crit e[11];
};

struct Job {
    Job* next = nullptr;
    std::string text;
};

struct Node;
struct Concept;

struct EventRef {
    Node* ev = nullptr;
    int count = 0;
    EventRef* next = nullptr;
};

// One record for events (kind 0) and complexes (kind 1).
struct Node {
    Node* next = nullptr;
    Bits v;
    double cache = 0.0;
    int32_t cint[2] = {0, 0};  // the first: the distance sortbydistance regroups by
    int32_t reserved = 0;
    int32_t kind = 0;
    // event
    int32_t number = 0, prevnumber = 0, spare = 0;
    std::string key = " ";
    int32_t reps = 1;
    bool covered = false, conflict = false;
    int32_t test = 0;
    std::vector<std::string> rtext;  // continuous cells as read, by attribute
    // complex
    bool cflags[12] = {};
    int32_t t = 0, u = 0, n = 0, amb = 0, f = 0;
    bool hasflex = false, hasstrict = false;
    Bits flex, strict;
    bool mark = false;
    int32_t k2[2] = {0, 0};  // kind 2 fields
    bool pooled = false;
};

struct Concept {
    EventRef *trhead = nullptr, *trcur = nullptr, *trtail = nullptr;
    int spare = 0;
    int ntrain = 0, wtrain = 0;
    int conflicts = 0;
    EventRef *tshead = nullptr, *tscur = nullptr, *tstail = nullptr;
    int ntest = 0;
    Node *inhead = nullptr, *intail = nullptr;
    Node *lrhead = nullptr, *lrtail = nullptr;
    Concept* subs = nullptr;
    Concept* next = nullptr;
    std::string name;
    int qP = 0, qN = 0;  // class weights of this class's last covering, for q
};

struct ClassRec {
    ClassRec* next = nullptr;
    std::string name;
    Node *trhead = nullptr, *trcur = nullptr, *trtail = nullptr;
    int ntrain = 0;
    Node *tshead = nullptr, *tscur = nullptr, *tstail = nullptr;
    int ntest = 0;
    Concept* cpt = nullptr;
};

// The records by the names the learner's design gives them.
using runrec = Run;
using domainrec = Domain;
using critrec = CritTable;
using classrec = ClassRec;
using conceptnode = Concept;
using eventnode = Node;  // a node of kind 0
using cpxnode = Node;    // a node of kind 1
using eventref = EventRef;

struct AttrSelect {
    bool max = true;
    bool threshold_t = true;
    int number = 50;
};

// Values of one continuous attribute collected before the final table layout.
struct RealValue {
    int cls = 0;
    bool known = false;
    std::string text;
    double value = 0.0;
};
struct RealCollection {
    int attr = 0;
    bool novalues = false;
    std::vector<RealValue> train, test;
};

struct ColumnDef {
    std::string name;
    int table = 0;
    int code = 0;
    int type = 0;
};

struct Item {
    std::string text;
    double value = 0.0;
    long lastint = 0;
    bool missing = false;
    bool endtable = false;
    int online = 0;  // items read so far on the current line
    bool lineend = false;
    bool first = false;
    std::string line;  // the line the item began on, and its first character
    int lineno = 0;    // that line's number, from 1
    char at = ' ';
    Node* rule = nullptr;    // rule cell
    std::vector<long> ints;  // integer-list cell
};

// Everything the learner keeps for one program run.
struct State {
    // input
    std::string input;
    size_t inpos = 0;
    std::string line;
    int lineno = 0;  // of the line in the buffer, from 1
    int pos = 1;
    bool eof = false;
    Item item;

    // output
    std::string out;
    void* sink = nullptr;  // FILE* flushed at each run, or none (tests)
    int sink_error = 0;    // errno of the first write to the sink that failed, else 0

    // records
    Job* jobs = nullptr;
    CritTable* crits = nullptr;
    Run* runs = nullptr;
    Domain* domains = nullptr;
    ClassRec* classes = nullptr;
    ClassRec* subclasses = nullptr;
    ClassRec* unknownclass = nullptr;
    Concept* concepts = nullptr;
    int nclasses = 0;
    std::vector<Attribute> attrs;
    int nattrs_read = 0;

    // value space
    bool laidout = false;
    int V = 0, L = 0, U = 0;
    std::vector<int> start;
    // per attribute: first and last byte of its bits and their masks
    std::vector<int> fbyte, lbyte;
    std::vector<uint8_t> fmask, lmask;
    Bits ignored;
    std::vector<Bits> work;

    // reading results
    bool have_train = false, have_test = false, have_rules = false, have_inghypo = false;
    bool train_reps = false, test_reps = false, both = false;
    bool scope_given = false;
    long long weightsum = 0;  // repetitions and rule weights read so far
    size_t structbytes = 0;   // sub-value sets of all structure nodes
    size_t keylen = 0, testkeylen = 0;
    std::vector<uint8_t> selected;
    bool attrselect_on = false;
    AttrSelect attrsel;
    std::vector<float> promise;

    // automatic parameters still automatic
    bool auto_ir = true, auto_irel = true, auto_scope = true, auto_gen = true, auto_noisy = true, auto_rbq = true,
         auto_nbq = true, auto_rqt = true;

    // reader state
    std::vector<ColumnDef> tabledefs;  // name, id in .table
    std::vector<ColumnDef> coldefs;
    std::vector<int> layout;  // column definition indexes
    std::vector<int> layout_attr;
    int curtable = 1;
    int rowcount = 0;
    Job* curjob = nullptr;
    Run* currun = nullptr;
    Domain* curdom = nullptr;
    ValueEntry* curvalue = nullptr;
    StructNode* curparent = nullptr;
    std::string pendingparent;
    std::vector<long> heldsubs;
    CritTable* curcrit = nullptr;
    Node* curevent = nullptr;
    ClassRec* curevclass = nullptr;
    ClassRec* tableclass = nullptr;
    Concept* tableconcept = nullptr;
    Concept* curchild = nullptr;
    int ntrainex = 0;
    int curcolattr = -1;

    // continuous attributes: values collected by the first pass, cut points for the second
    std::vector<RealCollection> reals;  // by attribute index
    std::vector<RealValue> pendingreals;
    std::vector<int> pendingattrs;
    bool prepass = false;
    bool reals_started = false;
    std::vector<std::vector<double>> cuts;  // by attribute index; applied at the layout
    std::vector<bool> hascuts;
    std::vector<int> cutwidth;

    // printing
    std::vector<Bits> groups;
    Run* run = nullptr;  // current run
    Concept* curconcept = nullptr;
    Concept* level = nullptr;  // concepts of the current level
    int P = 0, N = 0;          // class weights of the class learned last
    // covering state
    Node* curpos = nullptr;   // current positives
    Node* possnap = nullptr;  // positive and negative snapshots
    Node* negsnap = nullptr;
    const CritTable* critlist = nullptr;
    Node* distpick = nullptr;  // the complexes the distance pick took out (rulelists.h)

    // node pool
    std::deque<Node> nodes;
    std::vector<Node*> freenodes;
    std::deque<EventRef> refs;
    std::vector<EventRef*> freerefs;
    // records living to the end
    std::deque<Job> jobstore;
    std::deque<CritTable> critstore;
    std::deque<Run> runstore;
    std::deque<Domain> domstore;
    std::deque<ClassRec> classstore;
    std::deque<Concept> conceptstore;
    std::deque<ValueEntry> valuestore;
    std::deque<StructNode> structstore;
};

State& st();
void reset_state();

// Ends the program with the given status (caught by the program entry).
struct Exit {
    int status;
};
[[noreturn]] void lum_exit(int status);

}  // namespace lum

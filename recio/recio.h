// Fortran-style record I/O: fixed layouts by edit descriptors and list-directed (free) format.
// Every fixed-format file of the programs is read and written through this library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace recio {

// A malformed record or layout. what() reads "<file>: record <n>, column <c>: <problem>".
class RecordError : public std::runtime_error {
public:
    RecordError(std::string file, long record, int column, std::string problem);
    const std::string& file() const { return file_; }
    long record() const { return record_; }
    int column() const { return column_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    long record_;
    int column_;
    std::string problem_;
};

// A compiled layout such as "(1X,I5,2F10.3,/,A)" (the outer parentheses are optional).
// Supports Iw, Fw.d, Ew.d, Dw.d, kP scale, Aw, A, nX, Tn, "/", repeat counts,
// parenthesised groups and quoted literals ('...' or "...").
class Format {
public:
    explicit Format(std::string_view spec);  // throws RecordError (file "<format>") on a bad layout
    struct Item;                             // internal
    struct Plain;                            // internal
    const std::vector<Item>& items() const;
    const Plain* plain() const;  // null unless the layout is only real fields
    ~Format();
    Format(const Format&);
    Format& operator=(const Format&);

private:
    std::shared_ptr<const std::vector<Item>> items_;
    std::shared_ptr<const Plain> plain_;
};

// One output value.
using OutValue = std::variant<long long, double, std::string>;
struct Out {
    OutValue v;
    Out(int x) : v(static_cast<long long>(x)) {}
    Out(long x) : v(static_cast<long long>(x)) {}
    Out(long long x) : v(x) {}
    // Unsigned counts (sizes) would otherwise be ambiguous between the signed and real forms.
    Out(unsigned x) : v(static_cast<long long>(x)) {}
    Out(unsigned long x) : v(static_cast<long long>(x)) {}
    Out(unsigned long long x) : v(static_cast<long long>(x)) {}
    Out(double x) : v(x) {}
    Out(float x) : v(static_cast<double>(x)) {}
    Out(const char* s) : v(std::string(s)) {}
    Out(std::string s) : v(std::move(s)) {}
    Out(std::string_view s) : v(std::string(s)) {}
};

// One input target: a scalar or an array of values filled in order.
using InTarget =
    std::variant<int*, long long*, double*, float*, std::string*, std::span<int>, std::span<double>, std::span<float>>;
struct In {
    InTarget t;
    In(int& x) : t(&x) {}
    In(long long& x) : t(&x) {}
    In(double& x) : t(&x) {}
    In(float& x) : t(&x) {}
    In(std::string& x) : t(&x) {}
    In(std::span<int> x) : t(x) {}
    In(std::span<double> x) : t(x) {}
    In(std::span<float> x) : t(x) {}
    // A container does not reach the span forms by itself (two user conversions).
    In(std::vector<int>& x) : t(std::span<int>(x)) {}
    In(std::vector<double>& x) : t(std::span<double>(x)) {}
    In(std::vector<float>& x) : t(std::span<float>(x)) {}
};

// Output: the records (one per "/" plus the last) that the layout makes from the values.
// Values too wide for their field give a field of asterisks. When the values outlast the
// layout, the layout is reused from its last outermost group (new record), as Fortran does.
std::vector<std::string> format(const Format& fmt, std::initializer_list<Out> values);
std::vector<std::string> format(const Format& fmt, const std::vector<Out>& values);
// Free-format output: one record beginning with a blank, items separated by one blank.
// Integers are written plainly, reals as %.9G (".0" added when that looks like an integer,
// so a real stays a real when read back), strings as they stand.
std::string formatFree(std::initializer_list<Out> values);
std::string formatFree(const std::vector<Out>& values);

// Input of one record by a layout (the layout must not need a second record).
// fileName/recordNo are for error messages only.
// On input A without a width takes the rest of the record, and a literal skips its own width.
void parse(const Format& fmt, std::string_view record, std::initializer_list<In> targets,
           std::string_view fileName = "<record>", long recordNo = 1);

// A sequential input file. Records are read with their trailing CR stripped, the first
// without a UTF-8 byte-order mark, and by the rule for text from Windows editors below: the
// first Ctrl-Z ends the file, and tabs are expanded to 8-column stops (so a list-directed read
// takes a tab as a blank).
class InFile {
public:
    InFile() = default;
    // Opens an existing file (path resolved case-insensitively, "\" or "/"); false when missing
    // or not a plain file (a folder, a device, a pipe).
    // platform::AmbiguousPath from the resolution is passed on.
    bool open(std::string_view path);
    // Reads from a stream (console input, tests); name is used in messages.
    void attach(std::istream& in, std::string name);
    bool isOpen() const;
    void close();
    const std::string& name() const { return name_; }
    long recordNo() const { return recno_; }  // number of the last record read (1-based)
    bool atEnd() const { return ended_; }     // the last read met the end of the file

    // Next record; false at end of file.
    bool readRecord(std::string& line);
    // Steps back one record (the next read returns the last record again); any number of
    // steps back are exact.
    void backspace();
    // Formatted read of the next record(s) ("/" moves on to the next record).
    // Throws RecordError naming the file, record and column on a malformed field
    // or on end of file.
    void read(const Format& fmt, std::initializer_list<In> targets);
    // List-directed read: values separated by commas or blanks; a record with too few values
    // continues on the next; surplus values on the last record used are ignored; quoted strings.
    void readList(std::initializer_list<In> targets);
    // Like read/readList but false at end of file before anything was read (no throw).
    bool tryRead(const Format& fmt, std::initializer_list<In> targets);
    bool tryReadList(std::initializer_list<In> targets);

private:
    // An owned file keeps only the latest kWindow records and the byte offset of every
    // kMarkEvery-th one: stepping back further seeks to a mark and reads forward again. An
    // attached stream cannot seek and keeps every record. (Callers step back one record; the
    // window of a table file's long records is a few pages already.)
    static constexpr long kWindow = 16;
    static constexpr long kMarkEvery = 64;

    bool fetch();                     // reads record top_ + 1 from the stream
    bool getRecord();                 // its text into next_ (cut short when it is too long)
    bool shape(std::string& record);  // the text rule on a record just read; false: none left
    void rewind(long record);         // rereads an owned file so that record is in the window
    std::string& slot(long record) {  // where record (first_ <= record <= top_) is kept
        return history_[static_cast<std::size_t>(own_ ? (record - 1) % kWindow : record - 1)];
    }

    std::unique_ptr<std::ifstream> own_;
    std::istream* in_ = nullptr;
    std::string name_;
    long recno_ = 0;
    bool ended_ = false;
    std::vector<std::string> history_;  // records first_..top_, for backspace
    long pos_ = 0;                      // records consumed: the next read returns record pos_ + 1
    long top_ = 0;                      // records taken from the stream, which stands after top_
    long first_ = 1;                    // oldest record still in history_
    std::string next_;                  // a record being read (the window is untouched on failure)
    long long offset_ = 0;              // byte offset of record top_ + 1 (owned file)
    std::vector<long long> marks_;      // marks_[i]: byte offset of record i * kMarkEvery + 1
    bool markMet_ = false;              // a Ctrl-Z was read: nothing after it is text
    // The first record that is no text (a NUL byte, too long): kept and counted as read like
    // any other, so that recordNo() and a read after a backspace name it, not the record before
    // it; every read that reaches it is refused with this, and nothing after it is read.
    std::optional<RecordError> notText_;
};

// A write, flush or close that failed. what() reads "<file>: <reason>" (the system's reason).
class WriteError : public std::runtime_error {
public:
    WriteError(std::string file, std::string reason);
    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

// A sequential output file with CRLF or LF record ends (LF unless crlf is set). Every write is
// checked: a record the system does not take, a flush or a close that fails throws WriteError.
class OutFile {
public:
    OutFile() = default;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    // An unfinished replacement is dropped: the file it was to replace stays as it was.
    ~OutFile();
    // mode: truncate or append. Path resolved for creation (existing entry of any case reused);
    // platform::AmbiguousPath from the resolution is passed on. False when the file cannot be
    // created; openFailure() then gives the system's reason.
    bool open(std::string_view path, bool append = false, bool crlf = false);
    // Like open, for a file a reader could take, cut short, for a whole one: the records go to
    // a temporary file beside it, which close() renames over it. A path that names no regular
    // file (a device, a pipe) is written directly. A link is followed: its target is replaced.
    bool openReplacing(std::string_view path, bool crlf = false);
    const std::string& openFailure() const { return failure_; }
    // The file that could not be created: the path given, or a replacement's temporary
    // ("<path>.part") when that is what failed in a folder that is there.
    const std::string& failedPath() const { return failedPath_; }
    void attach(std::ostream& out, std::string name);
    bool isOpen() const;
    // Flushes, closes and, for a replacement, renames; WriteError when any of it fails (the
    // temporary is then removed). A file that is not open closes quietly.
    void close();
    // Closes without keeping anything of a replacement; never throws.
    void abandon();
    // Flushes the records written so far to the system.
    void flush();
    const std::string& name() const { return name_; }
    void writeRecord(std::string_view line);
    void write(const Format& fmt, std::initializer_list<Out> values);
    void writeFree(std::initializer_list<Out> values);

private:
    [[noreturn]] void failed();
    bool startStream(const std::filesystem::path& where, std::ios::openmode mode, std::string_view path, bool crlf);
    std::unique_ptr<std::ofstream> own_;
    std::ostream* out_ = nullptr;
    std::string name_;
    std::string failure_;
    std::string failedPath_;
    std::string temp_, target_;  // a replacement's temporary and the file it replaces
    bool crlf_ = false;
};

// Text as files carried over from the old Windows tools leave it, one rule for every reader:
// the first Ctrl-Z (the DOS end-of-file mark) ends the text, and a tab stands for the spaces to
// the next 8-column stop, so a record is cut into columns as it looks in an editor. A tab-free
// record is returned unchanged.
inline constexpr char kEndOfFileMark = '\x1a';
inline constexpr int kTabStop = 8;
std::string_view beforeEndMark(std::string_view text);
std::string expandTabs(std::string_view record);
// One line of a text stream by that rule, its line end (LF, CR LF or a lone CR, as a classic Mac
// editor ends lines) removed: false at the end of the stream or at a line that begins with the
// mark. A line holding the mark is cut there, and nothing after it is read. For the programs'
// readers that take lines rather than records. A line of more than `longest` characters (before
// its tabs are expanded) throws LineTooLong: an endless line (a device, a stream of NULs) would
// otherwise take all memory.
class LineTooLong : public std::runtime_error {
public:
    explicit LineTooLong(std::size_t longest);
    std::size_t longest() const { return longest_; }

private:
    std::size_t longest_;
};
inline constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);
bool readTextLine(std::istream& in, std::string& line, std::size_t longest = kAnyLength);
// No record of the programs' files comes near this many characters; a longer one is damage (or
// a device that never ends a line) and is refused before it fills the memory.
inline constexpr std::size_t kLongestRecord = 1 << 20;
// One line of a stream up to its LF (which is removed; a CR before it stays), at most limit
// characters: Got, End (nothing was left to read) or TooLong (line holds the first limit
// characters; the rest of the line is left in the stream, read no further than a few kB past
// the limit). The stream's eof is set as std::getline sets it.
enum class LineRead { Got, End, TooLong };
LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit = kLongestRecord);

// Numbers are converted as in the C locale whatever the host program set (a Qt program takes a
// decimal comma from its environment): the scope switches the calling thread's locale for its
// lifetime, never the process's; strtodC and strtofC read as strtod and strtof do there.
class CNumericScope {
public:
    CNumericScope();
    ~CNumericScope();
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    void* previous_;
};
double strtodC(const char* text, char** end = nullptr);
float strtofC(const char* text, char** end = nullptr);

}  // namespace recio

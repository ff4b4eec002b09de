// Sequential record files and list-directed input.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <system_error>

#include <platform.h>

#include "recio_detail.h"

namespace recio {

namespace {

using detail::Conv;
using detail::Slot;

// Names the record that was wanted but not there: when the last record read was 12, the error says
// 13.
RecordError endOfFile(const InFile& f) { return RecordError(f.name(), f.recordNo() + 1, 0, "end of file"); }

RecordError notOpen(const std::string& name) {
    // A closed file has an empty name, because close() and abandon() clear it; the placeholder
    // keeps the message readable.
    return RecordError(name.empty() ? "<file>" : name, 0, 0, "the file is not open");
}

// Lets readFormatted fetch further records when a layout spans several. Running out of records
// here throws, whereas tryRead answers a missing first record with false.
struct FileSource : detail::RecordSource {
    InFile& in;
    explicit FileSource(InFile& f) : in(f) { file = f.name(); }
    void next() override {
        if (!in.readRecord(record)) throw endOfFile(in);
        recordNo = in.recordNo();
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// A slash ends a value even without a blank before it: "12/3" gives 12, and the next call ends the
// read.
bool endsValue(char c) { return isBlank(c) || c == ',' || c == '/'; }

// Values of a list-directed read, one at a time, across as many records as it takes.
// A null value (",," or "r*") leaves its target as it was; "/" ends the read early.
class ListScanner {
public:
    struct Value {
        // End is the default, so the plain "return {}" in next() signals the end of the read.
        enum Kind { Given, Null, End } kind = End;
        std::string text;
        bool quoted = false;
        long record = 0;
        int column = 0;
    };

    ListScanner(InFile& in, std::string first) : in_(in), rec_(std::move(first)) {}

    // Hands out pending repeats first, then scans on from p_. For "2*5,,7 /" successive calls give
    // 5, 5, a null value, 7 and End: the first comma closes the 5, the second has no value before
    // it and so stands for a null.
    Value next() {
        if (repeats_ > 0) {
            --repeats_;
            return repeated_;
        }
        if (ended_) return {};
        while (true) {
            while (p_ < rec_.size() && isBlank(rec_[p_])) ++p_;
            if (p_ >= rec_.size()) {
                // The end of a record separates values as a blank does, and empty records are
                // passed over. separatorOpen_ is kept, so a comma that opens the next record still
                // belongs to the value before it.
                if (!in_.readRecord(rec_)) throw endOfFile(in_);
                p_ = 0;
                continue;
            }
            if (rec_[p_] == ',') {
                ++p_;
                if (separatorOpen_) {
                    separatorOpen_ = false;
                    continue;
                }
                return here(Value::Null);
            }
            if (rec_[p_] == '/') {
                // Remembered so that later calls also answer End instead of scanning on behind the
                // slash.
                ended_ = true;
                return {};
            }
            break;
        }
        separatorOpen_ = true;
        // Leading digits are a repeat count only if a '*' follows. Until that is known p_ stays
        // put, so that "125" is still read whole as a value.
        std::size_t q = p_;
        while (q < rec_.size() && rec_[q] >= '0' && rec_[q] <= '9') ++q;
        long count = 1;
        if (q > p_ && q < rec_.size() && rec_[q] == '*') {
            long long n = 0;
            // A count of 0 is refused as well as one too large for a long.
            if (detail::toInteger(std::string_view(rec_).substr(p_, q - p_), n) != Conv::Ok || n < 1 || n > LONG_MAX) {
                throw RecordError(in_.name(), in_.recordNo(), static_cast<int>(p_) + 1, "invalid repeat count");
            }
            count = static_cast<long>(n);
            p_ = q + 1;
        }
        // Taken after the repeat count was skipped and before the value is consumed, so errors
        // point at the value's first character: column 3 for "2*x" at the start of a record.
        Value v = here(Value::Given);
        if (p_ >= rec_.size() || endsValue(rec_[p_])) {
            v.kind = Value::Null;  // "r*"
        } else if (rec_[p_] == '\'' || rec_[p_] == '"') {
            quoted(v);
        } else {
            while (p_ < rec_.size() && !endsValue(rec_[p_])) v.text += rec_[p_++];
        }
        // The first of the repeats is returned now, so "3*7" leaves two pending. Nulls repeat the
        // same way: "3*" skips three targets.
        if (count > 1) {
            repeats_ = count - 1;
            repeated_ = v;
        }
        return v;
    }

private:
    InFile& in_;
    std::string rec_;
    std::size_t p_ = 0;
    bool separatorOpen_ = false;  // a value was read and its comma may still follow
    bool ended_ = false;
    // How many more times repeated_ is still to be handed out.
    long repeats_ = 0;
    Value repeated_;

    Value here(Value::Kind k) const {
        Value v;
        v.kind = k;
        v.record = in_.recordNo();
        v.column = static_cast<int>(p_) + 1;
        return v;
    }

    // Reads a string from its opening quote. A doubled quote stands for one, so 'it''s' gives
    // it's, while the other kind of quote is ordinary text. A string cannot run on into the next
    // record; the error then points at its start.
    void quoted(Value& v) {
        char q = rec_[p_++];
        v.quoted = true;
        while (true) {
            if (p_ >= rec_.size()) throw RecordError(in_.name(), v.record, v.column, "unterminated string");
            char c = rec_[p_++];
            if (c != q) {
                v.text += c;
            } else if (p_ < rec_.size() && rec_[p_] == q) {
                v.text += q;
                ++p_;
            } else {
                break;
            }
        }
        // Without this check 'ab'cd would be taken as two values, ab and cd.
        if (p_ < rec_.size() && !endsValue(rec_[p_])) {
            throw RecordError(in_.name(), v.record, static_cast<int>(p_) + 1, "expected a separator after the string");
        }
    }
};

// Converts one given value and stores it only after its checks have passed, so a value that fails
// leaves its own target unchanged. A text target takes quoted and unquoted values alike; a numeric
// one refuses quotes, even around digits.
void store(const ListScanner::Value& v, const Slot& target, const std::string& file) {
    auto fail = [&](const std::string& problem) { return RecordError(file, v.record, v.column, problem); };
    if (auto* s = std::get_if<std::string*>(&target)) {
        **s = v.text;
        return;
    }
    bool integer = std::holds_alternative<int*>(target) || std::holds_alternative<long long*>(target);
    if (v.quoted) throw fail(std::string("a text given for ") + (integer ? "an integer" : "a real"));
    if (integer) {
        long long n = 0;
        Conv c = detail::toInteger(v.text, n);
        if (c == Conv::Bad) throw fail("invalid integer '" + v.text + "'");
        if (int* const* ip = std::get_if<int*>(&target)) {
            if (c == Conv::Range || n < INT_MIN || n > INT_MAX) throw fail("integer out of range '" + v.text + "'");
            **ip = static_cast<int>(n);
        } else {
            if (c == Conv::Range) throw fail("integer out of range '" + v.text + "'");
            *std::get<long long*>(target) = n;
        }
        return;
    }
    double x = 0;
    // No implied decimals and no scale here: "12" is 12, unlike in a column field whose layout can
    // shift the point.
    Conv c = detail::toReal(v.text, 0, 0, x);
    if (c == Conv::Bad) throw fail("invalid number '" + v.text + "'");
    if (float* const* fp = std::get_if<float*>(&target)) {
        // A value such as 1e39 fits a double but not a float, so the narrower limit needs its own
        // test.
        if (c == Conv::Range || std::fabs(x) > std::numeric_limits<float>::max())
            throw fail("number out of range '" + v.text + "'");
        **fp = static_cast<float>(x);
    } else {
        if (c == Conv::Range) throw fail("number out of range '" + v.text + "'");
        *std::get<double*>(target) = x;
    }
}

}  // namespace

// ---- InFile

bool InFile::open(std::string_view path) {
    // Closing first means that a failed open leaves the object closed, not still reading the
    // previous file.
    close();
    std::optional<platform::fs::path> found = platform::resolve_existing(path);
    if (!found) return false;
    // A folder, a device or a pipe is no file to read (a pipe without a writer would block
    // the open, a device may never end).
    std::error_code ec;
    if (!platform::fs::is_regular_file(*found, ec)) return false;
    auto f = std::make_unique<std::ifstream>(*found, std::ios::binary);
    if (!*f) return false;
    // own_ does more than hold the stream: fetch takes it as the sign that the file can be
    // repositioned, and then keeps only a window of records and marks to seek to.
    own_ = std::move(f);
    in_ = own_.get();
    name_ = std::string(path);
    return true;
}

// The caller keeps ownership, so the stream must outlive its use here. own_ stays empty, which
// makes fetch keep every record in history_ because the stream may not be seekable.
void InFile::attach(std::istream& in, std::string name) {
    close();
    in_ = &in;
    name_ = std::move(name);
}

bool InFile::isOpen() const { return in_ != nullptr; }

void InFile::close() {
    own_.reset();
    in_ = nullptr;
    name_.clear();
    recno_ = 0;
    ended_ = false;
    history_.clear();
    pos_ = 0;
    top_ = 0;
    // Records count from 1, so with nothing fetched the oldest one available is number 1.
    first_ = 1;
    next_.clear();
    offset_ = 0;
    marks_.clear();
    markMet_ = false;
    notText_.reset();
}

// pos_ is the record last delivered and top_ the last one fetched. They differ after a backspace,
// and records up to top_ then come from history_ without touching the stream. At the end of the
// text pos_ and recno_ stay as they were and line is not changed.
bool InFile::readRecord(std::string& line) {
    if (!in_) return false;
    ended_ = pos_ == top_ && !fetch();
    if (ended_) return false;
    // The record wanted has dropped out of the window, so it is read from the file again. This
    // cannot happen for an attached stream, whose first_ stays 1.
    if (pos_ + 1 < first_) rewind(pos_ + 1);
    line = slot(++pos_);
    recno_ = pos_;
    // Thrown on delivery, not when the fault is found, so the records before the bad one still
    // reach the caller. As pos_ has already moved on, a backspace and a new read meet the same
    // error again.
    if (notText_ && pos_ >= notText_->record()) throw *notText_;
    return true;
}

namespace {

// A byte-order mark that an editor put before the first record is no part of it.
void stripByteOrderMark(std::string& first) {
    if (first.starts_with("\xEF\xBB\xBF")) first.erase(0, 3);
}

}  // namespace

// Turns a raw line into the record callers see; false means the text has ended. The order matters:
// the byte-order mark goes first so that an end mark right behind it counts as opening the record,
// and tabs are expanded before the search for bad characters, so the reported column refers to the
// expanded record.
bool InFile::shape(std::string& record) {
    if (top_ == 0) stripByteOrderMark(record);
    if (const std::size_t mark = record.find(kEndOfFileMark); mark != std::string::npos) {
        markMet_ = true;
        if (mark == 0) return false;  // the mark opens the record: the text ended before it
        record.resize(mark);
    }
    detail::stripCr(record);
    if (record.find('\t') != std::string::npos) record = expandTabs(record);
    // A NUL would cut the value a message quotes short; no text file of the programs holds one.
    // A CR left inside a record (the line end of a classic Mac editor, which makes one record of
    // the whole file) is unseen in the value a message quotes and garbles the console.
    if (const std::size_t bad = record.find_first_of(std::string_view("\0\r", 2));
        bad != std::string::npos && !notText_)
        notText_ = RecordError(name_, top_ + 1, static_cast<int>(bad) + 1,
                               record[bad] == '\0' ? "a NUL byte (this is not a text file)"
                                                   : "a lone CR (a classic Mac line end: save the file with LF or "
                                                     "CR LF line ends)");
    return true;
}

// Fetches one raw line into next_. An overlong one is noted in notText_ but still answers true, so
// that it is counted as a record and readRecord raises the error at its number.
bool InFile::getRecord() {
    switch (readBoundedLine(*in_, next_)) {
    case LineRead::Got: return true;
    case LineRead::End: return false;
    case LineRead::TooLong: break;
    }
    if (!notText_)
        notText_ = RecordError(name_, top_ + 1, 0,
                               "record longer than " + std::to_string(kLongestRecord) + " characters");
    return true;
}

bool InFile::fetch() {
    // Nothing is fetched beyond a record already found to be bad.
    if (notText_ && top_ >= notText_->record()) throw *notText_;
    if (markMet_) return false;
    if (!own_) {
        if (!getRecord()) return false;
        if (!shape(next_)) return false;
        history_.push_back(std::move(next_));
        ++top_;
        return true;
    }
    // marks_[i] is the file offset where record i * kMarkEvery + 1 starts. The size test keeps a
    // mark from being added twice when records are fetched again after a rewind.
    if (top_ % kMarkEvery == 0 && static_cast<std::size_t>(top_ / kMarkEvery) == marks_.size()) {
        marks_.push_back(offset_);
    }
    if (!getRecord()) return false;
    // The newline getline took is not in the record; a last record may have none.
    offset_ += static_cast<long long>(next_.size()) + (in_->eof() ? 0 : 1);
    // The offset has to be advanced before this call: shape may shorten or lengthen the record,
    // while offset_ counts the bytes in the file.
    if (!shape(next_)) return false;
    ++top_;
    // history_ is a ring: record n sits at (n - 1) % kWindow. Record kWindow + 1 thus overwrites
    // record 1, and first_ moves to 2.
    std::size_t at = static_cast<std::size_t>((top_ - 1) % kWindow);
    if (history_.empty()) history_.reserve(kWindow);
    if (at >= history_.size()) history_.resize(at + 1);
    history_[at] = next_;  // a copy: every buffer keeps its size, so records of mixed lengths allocate nothing
    // The maximum keeps the bound that rewind set: until kWindow records have been fetched again,
    // the slots before it do not hold the records their numbers suggest.
    first_ = std::max(first_, top_ - kWindow + 1);
    return true;
}

// Seeks to the last mark at or before the record and fetches forward until it is in the window
// again. pos_ is left alone; top_ falls back, so later records are read from the file once more.
void InFile::rewind(long record) {
    const long mark = (record - 1) / kMarkEvery;
    // A read that met the end can leave the stream failed, and seekg does nothing on a failed
    // stream.
    in_->clear();
    if (!in_->seekg(static_cast<std::streamoff>(marks_[static_cast<std::size_t>(mark)]), std::ios::beg)) {
        throw RecordError(name_, record, 0, "the file cannot be positioned to read the record again");
    }
    top_ = mark * kMarkEvery;
    markMet_ = false;  // the records wanted stand before any mark
    first_ = top_ + 1;
    offset_ = marks_[static_cast<std::size_t>(mark)];
    while (top_ < record) {
        // The record was fetched once before, so meeting the end here means that the file is no
        // longer the same.
        if (!fetch()) throw RecordError(name_, top_ + 1, 0, "the file changed while it was read");
    }
}

// Only steps the position back; the next readRecord finds the record or rewinds to it. After a
// read that failed at the end, this leads back to the last record. At the start it does nothing to
// the position.
void InFile::backspace() {
    ended_ = false;
    if (pos_ > 0) recno_ = --pos_;
}

bool InFile::tryRead(const Format& fmt, std::initializer_list<In> targets) {
    if (!in_) throw notOpen(name_);
    FileSource src(*this);
    if (!readRecord(src.record)) return false;
    src.recordNo = recno_;
    // The quick path may have filled some targets before it gives up. That does no harm, because
    // readFormatted starts over with the first target on the same, unchanged record, and reports
    // any error.
    if (detail::readPlain(fmt, targets, src.record)) return true;
    detail::readFormatted(fmt, detail::slots(targets), src);
    return true;
}

void InFile::read(const Format& fmt, std::initializer_list<In> targets) {
    if (!tryRead(fmt, targets)) throw endOfFile(*this);
}

// Each call starts on a new record, and what is left on the last one used is dropped: "1 2 3" read
// into two targets loses the 3. False means that there was no first record; running out later
// throws.
bool InFile::tryReadList(std::initializer_list<In> targets) {
    if (!in_) throw notOpen(name_);
    std::string first;
    if (!readRecord(first)) return false;
    ListScanner scan(*this, std::move(first));
    for (const Slot& target : detail::slots(targets)) {
        ListScanner::Value v = scan.next();
        // After a slash the remaining targets keep their values.
        if (v.kind == ListScanner::Value::End) break;
        if (v.kind == ListScanner::Value::Given) store(v, target, name_);
    }
    return true;
}

void InFile::readList(std::initializer_list<In> targets) {
    if (!tryReadList(targets)) throw endOfFile(*this);
}

// ---- OutFile

namespace {

// The system's reason for the failure just met (errno), or a plain one when it gave none.
std::string systemReason(const char* fallback) {
    // Callers set errno to 0 before the operation, or set it themselves, so an older failure is
    // not reported as this one.
    const int e = errno;
    return e != 0 ? std::generic_category().message(e) : fallback;
}

}  // namespace

// The base class is initialised first, so the message is built before file and reason are moved
// from.
WriteError::WriteError(std::string file, std::string reason)
    : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}

// Destruction without close() gives up a replacing write: the temporary is removed and the target
// stays as it was.
OutFile::~OutFile() { abandon(); }

bool OutFile::open(std::string_view path, bool append, bool crlf) {
    abandon();
    failure_.clear();
    failedPath_ = std::string(path);
    return startStream(platform::resolve_for_create(path), append ? std::ios::app : std::ios::trunc, path, crlf);
}

bool OutFile::startStream(const std::filesystem::path& where, std::ios::openmode mode, std::string_view path,
                          bool crlf) {
    // Cleared so that systemReason sees the error of this open. The members are set only once the
    // stream has opened, so a failure leaves the object closed.
    errno = 0;
    auto f = std::make_unique<std::ofstream>(where, std::ios::binary | mode);
    if (!*f) {
        failure_ = systemReason("cannot be created");
        return false;
    }
    own_ = std::move(f);
    out_ = own_.get();
    name_ = std::string(path);
    crlf_ = crlf;
    return true;
}

// Writes to a temporary beside the target, "out.txt.part" for "out.txt", which close() renames
// over it. Until then the old contents stay in place.
bool OutFile::openReplacing(std::string_view path, bool crlf) {
    namespace fs = platform::fs;
    abandon();
    failure_.clear();
    failedPath_ = std::string(path);
    fs::path target = platform::resolve_for_create(path);
    std::error_code ec;
    // Renaming onto a symbolic link would replace the link itself, so the temporary is made for
    // the file it points to.
    if (fs::is_symlink(target, ec)) {
        const fs::path to = fs::weakly_canonical(target, ec);
        if (!ec) target = to;
    }
    if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) {
        // A device or a pipe is written in place; a folder fails to open and says so.
        if (fs::is_directory(target, ec)) {
            failure_ = std::generic_category().message(EISDIR);
            return false;
        }
        if (!open(target.string(), false, crlf)) return false;
        // open() recorded the resolved target; messages should show the path the caller gave.
        name_ = std::string(path);
        return true;
    }
    fs::path temp = target;
    temp += ".part";
    if (!startStream(temp, std::ios::trunc, path, crlf)) {
        // Named when it is the temporary that is in the way (a folder of its name, say); a
        // missing folder is the file's own failure.
        const fs::path folder = temp.parent_path().empty() ? fs::path(".") : temp.parent_path();
        if (fs::is_directory(folder, ec)) failedPath_ = std::string(path) + ".part";
        return false;
    }
    // Set only after the temporary has opened, so abandon() does not remove something of that name
    // that could not be opened.
    temp_ = temp.string();
    target_ = target.string();
    return true;
}

// The stream stays the caller's and must outlive its use here. abandon() has reset crlf_, so
// records end in a plain LF.
void OutFile::attach(std::ostream& out, std::string name) {
    abandon();
    out_ = &out;
    name_ = std::move(name);
}

bool OutFile::isOpen() const { return out_ != nullptr; }

// The reason and the name are copied first, because abandon() clears name_ and its system calls
// may change errno. The object is closed by the time the exception leaves.
void OutFile::failed() {
    const std::string reason = systemReason("the system did not take the records");
    const std::string name = name_;
    abandon();
    throw WriteError(name, reason);
}

void OutFile::flush() {
    if (!out_) return;
    errno = 0;
    if (!out_->flush()) failed();
}

// The rename comes last, after flush and close have both succeeded, so a write that failed does
// not replace the target. Any failure abandons the output and throws.
void OutFile::close() {
    if (!out_) return;
    errno = 0;
    if (!out_->flush()) failed();
    if (own_) {
        own_->close();
        if (!*own_) failed();
    }
    if (!temp_.empty()) {
        std::error_code ec;
        platform::fs::rename(temp_, target_, ec);
        if (ec) {
            // rename reports through ec, while failed() takes its reason from errno.
            errno = ec.value();
            failed();
        }
        // The temporary now bears the target's name; with temp_ still set, a later abandon() would
        // try to remove a file that is no longer this object's.
        temp_.clear();
    }
    own_.reset();
    out_ = nullptr;
    name_.clear();
    target_.clear();
    crlf_ = false;
}

// Closes without reporting errors and can be called repeatedly. The stream is closed before its
// temporary is removed. failure_ and failedPath_ are kept, so they still describe a failed open.
void OutFile::abandon() {
    own_.reset();
    out_ = nullptr;
    name_.clear();
    crlf_ = false;
    if (!temp_.empty()) {
        std::error_code ec;
        platform::fs::remove(temp_, ec);
        temp_.clear();
    }
    target_.clear();
}

// The stream may buffer, so an error met here can stem from an earlier record, and one in this
// record may show up only at flush() or close().
void OutFile::writeRecord(std::string_view line) {
    if (!out_) throw notOpen(name_);
    errno = 0;
    out_->write(line.data(), static_cast<std::streamsize>(line.size()));
    *out_ << (crlf_ ? "\r\n" : "\n");
    if (!*out_) failed();
}

void OutFile::write(const Format& fmt, std::initializer_list<Out> values) {
    // One layout can yield several records, and each gets its own line end.
    for (const std::string& r : format(fmt, values)) writeRecord(r);
}

void OutFile::writeFree(std::initializer_list<Out> values) { writeRecord(formatFree(values)); }

}  // namespace recio

#pragma once
// Files of the \zelmar\ tree: fixed-length record files with random access, sequential text
// files, delete, rename and directory listings. A failed operation has a numeric error code;
// it goes to the error trap armed at that moment, which answers skip or retry. With no trap
// armed the failure is fatal: FatalError ends the program with a clear message. A failure the
// trap skipped is the operation's answer (a Failure naming the code and the file).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.hpp"

namespace zelmar::platform {

namespace err {
constexpr int kDeviceFault = 25;
constexpr int kBadFileName = 52;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIo = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kNotReady = 71;       // the printer's "not ready", also "disk not ready"
constexpr int kDiskMedia = 72;
constexpr int kPathAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace err

// What an error code means, for messages ("file not found").
std::string error_meaning(int code);

enum class TrapAnswer { skip, retry };
using ErrorTrap = std::function<TrapAnswer(int code)>;

// A file failure that ends the work. It carries the failure it came from (its DOS error code
// and the DOS path concerned) and says it as what failed, the code and its meaning
// ("open \zelmar\asteroid\asteroid.dat: error 53 (file not found)"); what_failed is said as
// given, with the file and why in the words of the operation ("read the index x.inx (it ...)").
struct FatalError : std::runtime_error {
    FatalError(Failure failed, const std::string& what_failed, std::string native_file = {})
        : std::runtime_error(what_failed + ": error " + std::to_string(failed.code()) + " (" +
                             error_meaning(failed.code()) + ")"),
          failure(std::move(failed)),
          native_path(std::move(native_file)) {}
    // what() names the file as the suite knows it (\zelmar\...), as the screens show it; for
    // stderr and the batch forms this adds where the file really is.
    std::string message_with_path() const {
        return native_path.empty() ? std::string(what()) : std::string(what()) + "; the file is " + native_path;
    }
    Failure failure;
    std::string native_path;  // empty when no file of the tree is concerned
};

class Files;

// A file of fixed-length records, 1-based record numbers.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    bool is_open() const { return file_ != nullptr; }
    int record_length() const { return record_length_; }
    long length_bytes() const;
    long record_count() const { return record_length_ ? length_bytes() / record_length_ : 0; }
    // A record past the end reads as zero bytes. Answers what the trap skipped, if anything;
    // on a file never opened (its open skipped) every record reads as none and answers 52.
    [[nodiscard]] Failure read(long record, std::string& bytes);
    // Writes exactly record_length bytes (shorter data is padded with blanks).
    [[nodiscard]] Failure write(long record, std::string_view bytes);
    void close();

private:
    friend class Files;
    Files* files_ = nullptr;
    std::FILE* file_ = nullptr;
    int record_length_ = 0;
    std::string name_;
    bool read_only_ = false;  // opened for reading: the file may not be written by this user
    // The bytes last read ahead from buffer_at_ (records read one after another cost one call
    // a block, as a stream's buffer does); forgotten at every write through this file.
    std::string buffer_;
    long buffer_at_ = -1;
};

// A text file read whole, then taken line by line. A line ends at CR LF, LF or a lone CR.
class TextInput {
public:
    TextInput() = default;
    explicit TextInput(std::string contents) : contents_(std::move(contents)) {}
    bool read_line(std::string& line);
    bool at_end() const { return pos_ >= contents_.size(); }
    const std::string& contents() const { return contents_; }

private:
    std::string contents_;
    size_t pos_ = 0;
};

// A text file written sequentially; lines end in CR LF. Each print reaches the file whole
// or not at all: a write that fails part way (a full disk) cuts the file back to its length
// before it, so the next text is never glued onto a cut one.
class TextOutput {
public:
    TextOutput() = default;
    TextOutput(TextOutput&& other) noexcept;
    TextOutput& operator=(TextOutput&& other) noexcept;
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    ~TextOutput();

    bool is_open() const { return file_ != nullptr; }
    // Whether a file opened with Files::open_output_deferred is still untouched.
    bool is_pending() const { return pending_; }
    [[nodiscard]] Failure print(std::string_view text);
    [[nodiscard]] Failure print_line(std::string_view text = {});
    // Creates (empties) a pending file now: the run that opened it ended with nothing more
    // to write. Answers what the trap skipped, if anything.
    [[nodiscard]] Failure create_pending();
    // Closes; a pending file is left as it was.
    void close();

private:
    friend class Files;
    Failure open_pending();

    Files* files_ = nullptr;
    std::FILE* file_ = nullptr;
    std::string name_;
    bool pending_ = false;
    std::filesystem::path pending_path_;
};

struct DirEntry {
    std::string name;          // as stored
    std::uintmax_t size = 0;   // bytes
    std::filesystem::file_time_type modified;
};

class Files {
public:
    explicit Files(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    // The native path of a DOS path of the suite; empty when the name is refused.
    std::optional<std::filesystem::path> native(std::string_view dos_path) const;

    // Puts one file of the tree somewhere else: from now on every operation on dos_path (its
    // name matched without regard to case) works on native_path. Searches that run side by
    // side on one tree give each its own scratch files this way. Only for files the program
    // writes as it goes: the ephemeris caches key their files by the DOS path alone. False
    // (and nothing redirected) when the DOS name is refused.
    bool redirect(std::string_view dos_path, std::filesystem::path native_path);

    // The trap that failures go to from now on (an empty one disarms it). A screen arms its
    // own for as long as it runs with a TrapGuard, which puts the one before back.
    void set_trap(ErrorTrap trap) { trap_ = std::move(trap); }
    const ErrorTrap& trap() const { return trap_; }

    // Runs op, which answers 0 or an error code, under the trap rules: retried while the trap
    // answers retry; the failure is answered when it answers skip; fatal with no trap. The
    // failure names dos_path, the DOS path op works on (empty for none); a fatal one is said as
    // the operation on it ("open \zelmar\asteroid\asteroid.dat: error 53 (file not found)").
    [[nodiscard]] Failure guard(std::string_view operation, std::string_view dos_path, const std::function<int()>& op);
    // Ends the work as a file failure with no trap armed does (FatalError, "write \zelmar\..."):
    // for a failure the trap skipped where going on would lose what was asked for.
    [[noreturn]] void raise(const Failure& failure, std::string_view operation) const;

    // Opens (creating it empty when missing) a file of fixed-length records.
    [[nodiscard]] Failure open_record_file(std::string_view dos_path, int record_length, RecordFile& file);
    // Opens an existing plain file of the tree that has no other name emptied, as removing it
    // and opening it anew would leave it, at less cost to the file system. False, with nothing
    // done and no error, for any other file (missing, a link, read-only): remove it and open it.
    [[nodiscard]] bool open_record_file_emptied_in_place(std::string_view dos_path, int record_length, RecordFile& file);
    // Opens a text file for reading; error 53 when it does not exist.
    [[nodiscard]] Failure open_input(std::string_view dos_path, TextInput& input);
    // Opens for reading a text file the user named: a DOS path of the tree when the name begins
    // with "\" or a drive letter ("\zelmar\asteroid\obs.txt", "c:\obs.txt"), else a path of
    // the machine, absolute or from the working directory ("/home/me/obs.txt", "obs.txt").
    [[nodiscard]] Failure open_named_input(std::string_view name, TextInput& input);
    // Creates (or empties) a text file, or opens it to append to its end.
    [[nodiscard]] Failure open_output(std::string_view dos_path, TextOutput& output, bool append = false);
    // As open_output without append, but the file is created afresh (an earlier one emptied)
    // only by the first text printed or by create_pending: a run that fails before writing
    // anything leaves the earlier file as it was. The name and directory are checked now.
    [[nodiscard]] Failure open_output_deferred(std::string_view dos_path, TextOutput& output);
    [[nodiscard]] Failure remove(std::string_view dos_path);
    // Renames a file within its directory, as "ren" does: new_name is a bare file name.
    [[nodiscard]] Failure rename(std::string_view dos_path, std::string_view new_name);
    // Puts the file from_path in the place of to_path in one step: either the old to_path or
    // the whole new one is there afterwards, whatever happens.
    [[nodiscard]] Failure replace(std::string_view from_path, std::string_view to_path);
    // Forces what was written to a file onto the disk.
    [[nodiscard]] Failure sync(std::string_view dos_path);
    // Gives a file the new contents so that no failure can damage what it held: the bytes go to
    // a scratch file beside it (its name with "$" after it, a FileReplacement), are forced to the
    // disk and read back, and only then take the file's place in one step. After a full disk, a
    // crash or a kill part way the old file is there whole. Failures go to the trap.
    [[nodiscard]] Failure write_file_safely(std::string_view dos_path, std::string_view bytes);
    // The same for a file that is added to: its present contents and then the bytes are joined
    // in the scratch file, which takes its place (a missing file: the bytes alone).
    [[nodiscard]] Failure append_file_safely(std::string_view dos_path, std::string_view bytes);
    bool exists(std::string_view dos_path) const;
    // Name, size and modification time of one file; empty when it does not exist. A query
    // like exists(): nothing goes to the trap.
    std::optional<DirEntry> stat(std::string_view dos_path) const;
    // The files of a directory whose names match a DOS pattern ("*.xyz"), sorted by name.
    [[nodiscard]] Failure list_directory(std::string_view dos_directory, std::string_view pattern,
                       std::vector<DirEntry>& entries);

    // A run that owns the tree while it lasts (a search) holds it: what is kept from a file is
    // then checked against the file's stamp once in the hold and trusted from then on, instead
    // of at every read, so that reading from memory costs no system call.
    class TreeHold {
    public:
        explicit TreeHold(Files& files) : files_(files) {
            if (files_.holds_++ == 0) ++files_.stamp_epoch_;
        }
        ~TreeHold() { --files_.holds_; }
        TreeHold(const TreeHold&) = delete;
        TreeHold& operator=(const TreeHold&) = delete;

    private:
        Files& files_;
    };
    // The epoch in which a kept value's stamp was last found good is trusted until this
    // changes: it stays the same through a hold and changes at every call outside one.
    unsigned long stamp_epoch() { return holds_ > 0 ? stamp_epoch_ : ++stamp_epoch_; }

private:
    Failure replace_safely(std::string_view dos_path, std::string_view bytes, bool keep_present);

    std::filesystem::path root_;
    ErrorTrap trap_;
    int holds_ = 0;
    unsigned long stamp_epoch_ = 0;
    std::map<std::string, std::filesystem::path, std::less<>> redirects_;  // by redirect_key
};

// Arms a trap on files for as long as it lives, then puts back the trap armed before, however
// the scope is left (by an exception too): how a screen or a run applies its own answer to
// failures at its boundary without taking the caller's away.
class TrapGuard {
public:
    TrapGuard(Files& files, ErrorTrap trap) : files_(files), before_(files.trap()) { files_.set_trap(std::move(trap)); }
    ~TrapGuard() { files_.set_trap(std::move(before_)); }
    TrapGuard(const TrapGuard&) = delete;
    TrapGuard& operator=(const TrapGuard&) = delete;

private:
    Files& files_;
    ErrorTrap before_;
};

// A trap that skips every failure: the operation answers it and the caller decides.
inline ErrorTrap skipping_trap() {
    return [](int) { return TrapAnswer::skip; };
}

// The error code of an errno value from a failed open or write.
int error_code_from_errno(int errno_value);

// True when name matches a DOS wildcard pattern ("*" and "?"), ignoring case.
bool matches_dos_pattern(std::string_view name, std::string_view pattern);

}  // namespace zelmar::platform

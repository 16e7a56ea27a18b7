/*
 * Opens, reads, writes, renames and lists files named by DOS path, and turns the system's errors
 * into the codes of err. Files::native finds the machine path, first among the redirects and then
 * under root_; Files::guard runs an operation and, on a nonzero code, throws a FatalError when no
 * trap is set or asks the trap whether to skip or try again. RecordFile and TextOutput keep a
 * pointer to the Files that opened them and send their reads and writes through the same guard, so
 * it has to outlive them and stay at its address. TextInput holds a file's contents in memory and
 * needs no such pointer.
 */
#include "platform/files.hpp"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_replacement.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::platform {

namespace fs = std::filesystem;

std::string error_meaning(int code) {
    switch (code) {
        case err::kDeviceFault: return "device fault";
        case err::kBadFileName: return "bad file name or number";
        case err::kFileNotFound: return "file not found";
        case err::kDeviceIo: return "device I/O error";
        case err::kDiskFull: return "disk full";
        case err::kInputPastEnd: return "input past end of file";
        case err::kDeviceUnavailable: return "device unavailable";
        case err::kPermissionDenied: return "permission denied";
        case err::kNotReady: return "device not ready";
        case err::kDiskMedia: return "disk-media error";
        case err::kPathAccess: return "path/file access error";
        case err::kPathNotFound: return "path not found";
        default: return "error";
    }
}

// Several errno values share one code, so the exact cause is lost here; whoever needs it for a
// message must keep errno as well. A value not listed becomes kPathAccess.
int error_code_from_errno(int e) {
    switch (e) {
        case ENOENT: return err::kFileNotFound;
        case ENOTDIR: return err::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return err::kPermissionDenied;
        case EISDIR:
        case EBUSY:
        case ETXTBSY: return err::kPathAccess;
        case ENOSPC:
        case EDQUOT: return err::kDiskFull;
        case EIO: return err::kDeviceIo;
        case ENAMETOOLONG:
        case EINVAL: return err::kBadFileName;
        case ENXIO:
        case ENODEV: return err::kDeviceUnavailable;
        default: return err::kPathAccess;
    }
}

// Compares without regard to case; "?" takes exactly one character and "*" any run, also an empty
// one. The dot has no special meaning, so "*.*" does not match a name without a dot.
bool matches_dos_pattern(std::string_view name, std::string_view pattern) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Iterative wildcard match with one backtrack point for the last "*".
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    // On a mismatch the last "*" takes one character more and matching resumes after it. For
    // "abab" against "*ab", the first "ab" uses up the pattern with n at 2; the star then takes
    // "a", fails on "b", takes that too, and the second "ab" ends both together.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// ---- RecordFile ----

RecordFile::RecordFile(RecordFile&& o) noexcept
    : files_(o.files_), file_(o.file_), record_length_(o.record_length_), name_(std::move(o.name_)),
      read_only_(o.read_only_), buffer_(std::move(o.buffer_)), buffer_at_(o.buffer_at_) {
    // The moved-from object gives up the stream, or its destructor would close it under the new
    // owner.
    o.file_ = nullptr;
    o.buffer_at_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
    if (this != &o) {
        // The file held so far is closed first; the self-move test above keeps this from closing
        // the very file being moved.
        close();
        files_ = o.files_;
        file_ = o.file_;
        record_length_ = o.record_length_;
        name_ = std::move(o.name_);
        read_only_ = o.read_only_;
        buffer_ = std::move(o.buffer_);
        buffer_at_ = o.buffer_at_;
        o.file_ = nullptr;
        o.buffer_at_ = -1;
    }
    return *this;
}

RecordFile::~RecordFile() { close(); }

// May be called again on a closed file: file_ is null by then. The read-ahead goes too, so a file
// opened later in this object cannot be served bytes of the former one.
void RecordFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    buffer_.clear();
    buffer_at_ = -1;
}

// Asks the system each time, and since write puts records straight on the descriptor the answer
// includes them at once. A closed file and a failed fstat both give 0, the same as an empty file.
long RecordFile::length_bytes() const {
    if (!file_) return 0;
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0) return 0;
    return static_cast<long>(st.st_size);
}

// A record is read from a block read ahead and written with one positioned call on the
// descriptor (the stream of the file only holds it open): no seek and no stream buffer to
// flush, and every write reaches the file, or fails, at once.
Failure RecordFile::read(long record, std::string& bytes) {
    // Zeroed at full record length before anything can fail, so the caller gets record_length_
    // bytes even from a failed read or one past the end.
    bytes.assign(static_cast<size_t>(record_length_), '\0');
    // A file whose open the trap skipped: "bad file number", with nothing to ask the trap.
    if (!files_) return Failure::file(err::kBadFileName, name_);
    // Records count from 1. A bad number still goes through guard, so that the trap hears of it
    // like any other error.
    if (record < 1) return files_->guard("read record of", name_, [] { return err::kBadFileName; });
    return files_->guard("read record of", name_, [&]() -> int {
        constexpr size_t kBlock = 4096;
        // Record 3 of 128-byte records starts at byte 256.
        const long at = (record - 1) * record_length_;
        // The whole record must lie in the block. With 128-byte records and a full block read at
        // 0, records 1 to 32 are served from memory; record 33 starts at 4096 and causes a new
        // read.
        const bool held = buffer_at_ >= 0 && at >= buffer_at_ &&
                          at + record_length_ <= buffer_at_ + static_cast<long>(buffer_.size());
        if (!held) {
            // Marked as holding nothing until the refill succeeds, so a failed read is not later
            // taken for valid data.
            buffer_at_ = -1;
            // At least one record long, so that records above 4096 bytes fit too.
            buffer_.resize(std::max(kBlock, bytes.size()));
            size_t got = 0;
            while (got < buffer_.size()) {
                const ssize_t n = ::pread(fileno(file_), buffer_.data() + got, buffer_.size() - got,
                                          static_cast<off_t>(at) + static_cast<off_t>(got));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    buffer_.clear();
                    return errno == EINVAL || errno == ESPIPE ? error_code_from_errno(errno) : err::kDeviceIo;
                }
                if (n == 0) break;  // the end of the file
                got += static_cast<size_t>(n);
            }
            // Near the end of the file the block is shorter than asked for; its real size is what
            // the test for a held record relies on.
            buffer_.resize(got);
            buffer_at_ = at;
        }
        // Past the end the rest reads as zero bytes.
        const size_t from = static_cast<size_t>(at - buffer_at_);
        // In a file of 300 bytes, record 3 of 128-byte records finds 44 bytes from 256 on; the
        // other 84 stay zero. A record wholly past the end copies nothing and still succeeds.
        if (from < buffer_.size()) buffer_.copy(bytes.data(), std::min(bytes.size(), buffer_.size() - from), from);
        return 0;
    });
}

Failure RecordFile::write(long record, std::string_view data) {
    std::string bytes(data.substr(0, static_cast<size_t>(record_length_)));
    // The record always goes out at full length: longer data was cut above, shorter data is filled
    // with blanks, so "ABC" in an 8-byte record gets five of them. Missing bytes past the end of
    // the file read back as zeros, not blanks.
    bytes.resize(static_cast<size_t>(record_length_), ' ');
    if (!files_) return Failure::file(err::kBadFileName, name_);
    if (record < 1) return files_->guard("write record of", name_, [] { return err::kBadFileName; });
    return files_->guard("write record of", name_, [&]() -> int {
        if (read_only_) return err::kPermissionDenied;
        // Dropped before the write, since the block may contain this record; even a write that
        // fails part way then leaves no stale copy to read. Another RecordFile on the same file
        // keeps its own block.
        buffer_at_ = -1;
        const off_t at = static_cast<off_t>(record - 1) * record_length_;
        size_t put = 0;
        while (put < bytes.size()) {
            const ssize_t n = ::pwrite(fileno(file_), bytes.data() + put, bytes.size() - put, at + static_cast<off_t>(put));
            if (n < 0 && errno == EINTR) continue;
            // A write that takes no bytes sets no errno, so it is reported as a full disk instead
            // of looping.
            if (n <= 0) return error_code_from_errno(n < 0 ? errno : ENOSPC);
            put += static_cast<size_t>(n);
        }
        return 0;
    });
}

// ---- TextInput ----

bool TextInput::read_line(std::string& line) {
    // Ends a line at LF, CR or CR LF and leaves the ending out. "a\r\nb" gives "a", then "b", then
    // false: a last line without an ending counts, and an ending at the very end adds no empty
    // line after it.
    line.clear();
    if (pos_ >= contents_.size()) return false;
    while (pos_ < contents_.size()) {
        const char c = contents_[pos_++];
        if (c == '\n') return true;
        if (c == '\r') {
            if (pos_ < contents_.size() && contents_[pos_] == '\n') ++pos_;
            return true;
        }
        line.push_back(c);
    }
    return true;
}

// ---- TextOutput ----

TextOutput::TextOutput(TextOutput&& o) noexcept
    : files_(o.files_), file_(o.file_), name_(std::move(o.name_)), pending_(o.pending_),
      pending_path_(std::move(o.pending_path_)) {
    o.file_ = nullptr;
    // The duty to create the file moves along with the name; left set here, the old object could
    // create and empty the file a second time.
    o.pending_ = false;
}

TextOutput& TextOutput::operator=(TextOutput&& o) noexcept {
    if (this != &o) {
        close();
        files_ = o.files_;
        file_ = o.file_;
        name_ = std::move(o.name_);
        pending_ = o.pending_;
        pending_path_ = std::move(o.pending_path_);
        o.file_ = nullptr;
        o.pending_ = false;
    }
    return *this;
}

TextOutput::~TextOutput() { close(); }

// An output still pending when it is closed never makes its file, and a file already there by that
// name keeps its contents.
void TextOutput::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pending_ = false;
}

// Makes the file of a deferred output, emptying one that exists. When the open fails and the trap
// skips it, pending_ stays set, so the next print with text tries again.
Failure TextOutput::open_pending() {
    return files_->guard("open", name_, [&]() -> int {
        std::FILE* f = std::fopen(pending_path_.c_str(), "wb");
        if (!f) return error_code_from_errno(errno);
        // Unbuffered: each print is one write that either lands or is cut back below.
        std::setvbuf(f, nullptr, _IONBF, 0);
        file_ = f;
        pending_ = false;
        return 0;
    });
}

// For a file that must exist even if nothing is printed to it; does nothing once the file is open.
Failure TextOutput::create_pending() { return pending_ ? open_pending() : Failure(); }

Failure TextOutput::print(std::string_view text) {
    if (pending_) {
        // An empty print does not count as first output, so it does not create the file.
        if (text.empty()) return {};
        if (Failure failure = open_pending()) return failure;
    }
    return files_->guard("write", name_, [&]() -> int {
        if (!file_) return err::kBadFileName;
        struct stat before {};
        // The size before the write is the point to cut back to. If 7 of 20 bytes land in a file
        // of 100, it goes back to 100, and a retry by guard does not leave those 7 bytes in front
        // of the full text.
        const bool known = ::fstat(::fileno(file_), &before) == 0;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
            // Taken first, because the clean-up calls below may change errno.
            const int code = error_code_from_errno(errno);
            std::clearerr(file_);
            // Whole or not at all: the part that reached the disk goes again.
            if (known && ::ftruncate(::fileno(file_), before.st_size) == 0) std::fseek(file_, 0, SEEK_END);
            return code;
        }
        return 0;
    });
}

Failure TextOutput::print_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    // Text and line ending go in one print, so a failure cannot leave a line without its ending.
    return print(line);
}

// ---- Files ----

namespace {

// A DOS path as the redirects know it: its components below \zelmar\ in lower case, joined
// by backslashes; empty for a refused name.
std::string redirect_key(std::string_view dos_path) {
    const auto parts = split_dos_path(dos_path);
    if (!parts) return {};
    std::string key;
    for (const auto& part : *parts) {
        if (!key.empty()) key.push_back('\\');
        for (char c : part) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return key;
}

// Reads an existing file whole into input; 0 or an error code.
int read_whole_file(const fs::path& path, TextInput& input) {
    std::error_code ec;
    // Tested before the open, because on Linux a directory can be opened for reading and would
    // fail only later, with a less fitting code.
    if (fs::is_directory(path, ec)) return err::kPathAccess;
    std::ifstream in(path, std::ios::binary);
    if (!in) return error_code_from_errno(errno);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return err::kDeviceIo;
    // Assigned only once everything was read; after a failure input keeps what it held.
    input = TextInput(ss.str());
    return 0;
}

}  // namespace

std::optional<fs::path> Files::native(std::string_view dos_path) const {
    if (!redirects_.empty()) {
        const std::string key = redirect_key(dos_path);
        // An empty key means the name was refused; it is left to map_dos_path to answer for it.
        if (const auto it = redirects_.find(key); !key.empty() && it != redirects_.end()) return it->second;
    }
    return map_dos_path(root_, dos_path);
}

bool Files::redirect(std::string_view dos_path, fs::path native_path) {
    const std::string key = redirect_key(dos_path);
    if (key.empty()) return false;
    // A second redirect of the same path, in whatever case it is written, replaces the first.
    redirects_[key] = std::move(native_path);
    return true;
}

// Runs op until it returns 0 or the trap answers skip, so op must be fit to run again from the
// start: what it changed in a failed try must not harm the next. A skipped failure is returned to
// the caller, who has to check it.
Failure Files::guard(std::string_view operation, std::string_view dos_path, const std::function<int()>& op) {
    for (;;) {
        const int code = op();
        if (code == 0) return {};
        Failure failure = Failure::file(code, std::string(dos_path));
        // raise ends in a throw, so the call of trap_ below is reached only with a trap set.
        if (!trap_) raise(failure, operation);
        if (trap_(code) == TrapAnswer::skip) return failure;
    }
}

void Files::raise(const Failure& failure, std::string_view operation) const {
    // Operations on a machine path pass no DOS name; their text then stands alone and the path
    // stays empty.
    const auto path = failure.dos_path().empty() ? std::nullopt : native(failure.dos_path());
    std::string what(operation);
    if (!failure.dos_path().empty()) what += " " + failure.dos_path();
    throw FatalError(failure, what, path ? path->string() : std::string());
}

Failure Files::open_record_file(std::string_view dos_path, int record_length, RecordFile& file) {
    // Closed before the first try, so a failed open leaves the object without a file rather than
    // with the former one.
    file.close();
    const std::string name(dos_path);
    return guard("open", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path || record_length <= 0) return err::kBadFileName;
        std::FILE* f = std::fopen(path->c_str(), "r+b");
        bool read_only = false;
        if (!f && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // A tree the user may only read: readers read; a write says permission denied.
            f = std::fopen(path->c_str(), "rb");
            read_only = f != nullptr;
            // Sets one errno for both refusals, which also keeps a failed second open from passing
            // for a missing file and entering the creating branch below.
            if (!f) errno = EACCES;
        }
        if (!f && errno == ENOENT) {
            // A missing file is created empty, and so is a missing directory of the tree for it
            // (a fresh tree may not have every directory yet).
            std::error_code ec;
            // Directories are made only when the root itself exists; a wrong or unmounted root is
            // reported instead of being built up anew.
            if (!fs::is_directory(root_, ec)) return err::kPathNotFound;
            fs::create_directories(path->parent_path(), ec);
            if (ec) return error_code_from_errno(ec.value());
            f = std::fopen(path->c_str(), "w+b");
        }
        if (!f) return error_code_from_errno(errno);
        // The object is filled in only after the open has succeeded, so no failed try leaves it
        // half set.
        file.files_ = this;
        file.file_ = f;
        file.record_length_ = record_length;
        file.name_ = name;
        file.read_only_ = read_only;
        return 0;
    });
}

Failure Files::open_input(std::string_view dos_path, TextInput& input) {
    const std::string name(dos_path);
    return guard("open", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path) return err::kBadFileName;
        std::error_code ec;
        if (!fs::exists(*path, ec)) {
            // Tells a missing file from a missing directory, which plain ENOENT would not.
            return fs::is_directory(path->parent_path(), ec) ? err::kFileNotFound : err::kPathNotFound;
        }
        return read_whole_file(*path, input);
    });
}

Failure Files::open_named_input(std::string_view name, TextInput& input) {
    // A leading backslash or a letter and colon marks a path of the tree: "\x" and "c:x" go to
    // open_input, while "data/x" is taken as a path of the machine.
    const bool in_tree = (!name.empty() && name[0] == '\\') ||
                         (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
    if (in_tree) return open_input(name, input);
    const std::string what(name);
    // A path of the machine, no DOS path: the failure names none.
    return guard("open " + what, {}, [&]() -> int {
        // A name with a NUL inside would be cut short at it by the system calls and could open a
        // different file.
        if (name.empty() || what.find('\0') != std::string::npos) return err::kBadFileName;
        const fs::path path(what);
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            // A bare name has no parent part, so the current directory stands in for it.
            const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
            return fs::is_directory(dir, ec) ? err::kFileNotFound : err::kPathNotFound;
        }
        return read_whole_file(path, input);
    });
}

Failure Files::open_output(std::string_view dos_path, TextOutput& output, bool append) {
    output.close();
    const std::string name(dos_path);
    return guard("open", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path) return err::kBadFileName;
        std::error_code ec;
        // The directory must be there already; unlike open_record_file, this does not create it.
        if (!fs::is_directory(path->parent_path(), ec)) return err::kPathNotFound;
        // Without append an existing file loses its contents at this point, before anything is
        // printed.
        std::FILE* f = std::fopen(path->c_str(), append ? "ab" : "wb");
        if (!f) return error_code_from_errno(errno);
        // Unbuffered: each print is one write that either lands or is cut back.
        std::setvbuf(f, nullptr, _IONBF, 0);
        output.files_ = this;
        output.file_ = f;
        output.name_ = name;
        return 0;
    });
}

Failure Files::open_output_deferred(std::string_view dos_path, TextOutput& output) {
    output.close();
    const std::string name(dos_path);
    return guard("open", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path) return err::kBadFileName;
        std::error_code ec;
        if (!fs::is_directory(path->parent_path(), ec)) return err::kPathNotFound;
        output.files_ = this;
        output.name_ = name;
        // Only the name and the directory are checked now. The path is fixed here too, so a
        // redirect added before the first print does not move the output.
        output.pending_ = true;
        output.pending_path_ = *path;
        return 0;
    });
}

// Tries to open an existing file and empty it while keeping its inode. It does not go through
// guard: each obstacle gives a plain false, with no trap asked and nothing thrown.
bool Files::open_record_file_emptied_in_place(std::string_view dos_path, int record_length, RecordFile& file) {
    file.close();
    const auto path = native(dos_path);
    if (!path || record_length <= 0) return false;
    // Not through a link: the file emptied is this name's alone, as a removed one would be.
    const int fd = ::open(path->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The emptying stands last in the chain, so a file refused by one of the tests keeps its
    // contents. The write bit is tested as well as the open, since a privileged user can open a
    // file without it; a link count above 1 would mean emptying the file under its other names
    // too.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0) {
        // From here the stream owns the descriptor, hence the return before the close below.
        if (std::FILE* f = ::fdopen(fd, "r+b")) {
            file.files_ = this;
            file.file_ = f;
            file.record_length_ = record_length;
            file.name_ = std::string(dos_path);
            file.read_only_ = false;
            return true;
        }
    }
    ::close(fd);
    return false;
}

Failure Files::remove(std::string_view dos_path) {
    const std::string name(dos_path);
    return guard("delete", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path) return err::kBadFileName;
        if (std::remove(path->c_str()) != 0) return error_code_from_errno(errno);
        return 0;
    });
}

Failure Files::rename(std::string_view dos_path, std::string_view new_name) {
    const std::string name(dos_path);
    return guard("rename", name, [&]() -> int {
        const auto from = native(dos_path);
        // The new name has to be a bare one: a separator, "." or ".." would move the file out of
        // its directory.
        if (!from || new_name.empty() || new_name.find_first_of("\\/") != std::string_view::npos ||
            new_name == "." || new_name == "..")
            return err::kBadFileName;
        std::error_code ec;
        if (!fs::exists(*from, ec)) return err::kFileNotFound;
        std::string target(new_name);
        std::transform(target.begin(), target.end(), target.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Like "ren", an existing file of the new name is not replaced.
        const auto existing = map_dos_path(from->parent_path(), target);
        // The same file under both names is let through, so renaming a file to the name it already
        // has is no error.
        if (existing && fs::exists(*existing, ec) && !fs::equivalent(*existing, *from, ec))
            return err::kPathAccess;
        fs::rename(*from, existing ? *existing : from->parent_path() / target, ec);
        return ec ? error_code_from_errno(ec.value()) : 0;
    });
}

// Puts one file in another's place in a single step, overwriting it. Both have to be on one file
// system, as rename does not copy; otherwise the code is kPathAccess. Failures are reported under
// the destination's name.
Failure Files::replace(std::string_view from_path, std::string_view to_path) {
    const std::string name(to_path);
    return guard("replace", name, [&]() -> int {
        const auto from = native(from_path);
        const auto to = native(to_path);
        if (!from || !to) return err::kBadFileName;
        if (std::rename(from->c_str(), to->c_str()) != 0) return error_code_from_errno(errno);
        return 0;
    });
}

Failure Files::sync(std::string_view dos_path) {
    const std::string name(dos_path);
    return guard("sync", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path) return err::kBadFileName;
        // Reading rights are enough here: fsync flushes the file's data whichever descriptor wrote
        // it.
        const int fd = ::open(path->c_str(), O_RDONLY);
        if (fd < 0) return error_code_from_errno(errno);
        const int rc = ::fsync(fd);
        // Saved because the close may overwrite it.
        const int e = errno;
        ::close(fd);
        return rc == 0 ? 0 : error_code_from_errno(e);
    });
}

Failure Files::replace_safely(std::string_view dos_path, std::string_view bytes, bool keep_present) {
    const std::string name(dos_path);
    return guard("write", name, [&]() -> int {
        const auto path = native(dos_path);
        if (!path) return err::kBadFileName;
        std::error_code ec;
        if (!fs::is_directory(path->parent_path(), ec)) return err::kPathNotFound;
        // Made afresh in each try: when a step fails, its destructor removes the scratch file
        // before guard asks the trap, and a retry starts clean.
        FileReplacement replacement;
        int rc = replacement.begin(*path);
        if (rc == 0 && keep_present) rc = replacement.write_present_contents();
        if (rc == 0) rc = replacement.write(bytes);
        // Compared only when bytes are the whole new contents. In an append the scratch file also
        // holds the old ones, say 10 bytes before 5 new ones, and could not equal bytes; there the
        // size check in commit remains.
        if (rc == 0 && !keep_present) {
            // Read back before it takes the file's place: what the disk holds is what was meant.
            TextInput check;
            rc = read_whole_file(replacement.scratch_path(), check);
            if (rc == 0 && check.contents() != bytes) rc = err::kDeviceIo;
        }
        if (rc == 0) rc = replacement.commit();
        return rc;
    });
}

Failure Files::write_file_safely(std::string_view dos_path, std::string_view bytes) {
    return replace_safely(dos_path, bytes, false);
}

Failure Files::append_file_safely(std::string_view dos_path, std::string_view bytes) {
    return replace_safely(dos_path, bytes, true);
}

// Asks no trap; a refused name or a failed lookup gives false like a missing file.
bool Files::exists(std::string_view dos_path) const {
    const auto path = native(dos_path);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

std::optional<DirEntry> Files::stat(std::string_view dos_path) const {
    // One system call: the ephemeris asks this before every table read it takes from memory.
    const auto path = native(dos_path);
    struct ::stat st {};
    // Links are followed, and what is not a regular file, a directory for instance, counts as
    // absent.
    if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The nanoseconds are kept, so two changes within one second can still be told apart where the
    // file system records them.
    const auto since_epoch = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    const std::chrono::system_clock::time_point modified(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
    return DirEntry{path->filename().string(), static_cast<std::uintmax_t>(st.st_size),
                    std::chrono::file_clock::from_sys(modified)};
}

Failure Files::list_directory(std::string_view dos_directory, std::string_view pattern, std::vector<DirEntry>& entries) {
    entries.clear();
    const std::string name(dos_directory);
    return guard("list", name, [&]() -> int {
        const auto dir = native(dos_directory);
        if (!dir) return err::kBadFileName;
        std::error_code ec;
        if (!fs::is_directory(*dir, ec)) return err::kPathNotFound;
        std::vector<DirEntry> found;
        for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
            // Subdirectories and other special entries are left out.
            if (!it->is_regular_file(ec)) continue;
            const std::string file = it->path().filename().string();
            if (!matches_dos_pattern(file, pattern)) continue;
            found.push_back({file, it->file_size(ec), it->last_write_time(ec)});
        }
        if (ec) return err::kPathAccess;
        // Directory order is arbitrary, so the names are sorted to give the same list every time.
        // The comparison is by byte: "B" comes before "a".
        std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
        // Handed over only when the whole directory was read; a listing that fails leaves entries
        // empty, not partly filled.
        entries = std::move(found);
        return 0;
    });
}

}  // namespace zelmar::platform

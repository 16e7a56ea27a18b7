#pragma once
// What went wrong, as one small value that travels up from where it happened to where it is
// shown: the DOS error code of a file operation, the DOS path it concerns and what kind of
// failure it is. The words a user reads are made from it only where it is shown (message()),
// so that no caller has to take a text apart to learn what failed, nor patch a path into it.
// A Failure that is empty (ok()) is success: every operation that can fail answers one.
#include <string>
#include <string_view>
#include <utility>

namespace zelmar::platform {

enum class FailureKind {
    none,         // nothing failed
    file,         // an operation on a file failed: code() is its DOS error code
    damaged,      // a file is there but what it holds cannot be used: detail() says why
    interrupted,  // a stop was asked for before the work was done
    internal,     // something the program did not expect (an exception): detail() is its text
    stated,       // any other, said in words of its own: detail() is the whole message
};

class [[nodiscard]] Failure {
public:
    // Success.
    Failure() = default;

    // A file operation that ended with a DOS error code; 0 is success.
    static Failure file(int code, std::string dos_path = {}) {
        return code == 0 ? Failure() : Failure(FailureKind::file, code, std::move(dos_path), {});
    }
    // A file whose contents are unusable, and why ("term 3 has no power 0 to 5").
    static Failure damaged(std::string dos_path, std::string why) {
        return Failure(FailureKind::damaged, 0, std::move(dos_path), std::move(why));
    }
    static Failure interrupted() { return Failure(FailureKind::interrupted, 0, {}, {}); }
    static Failure internal(std::string what) { return Failure(FailureKind::internal, 0, {}, std::move(what)); }
    static Failure stated(std::string message) { return Failure(FailureKind::stated, 0, {}, std::move(message)); }

    bool ok() const { return kind_ == FailureKind::none; }
    explicit operator bool() const { return !ok(); }  // true when something failed
    FailureKind kind() const { return kind_; }
    // The DOS error code (52 bad file name, 53 not found, ...); 0 unless kind() is file.
    int code() const { return code_; }
    // The DOS path of the file concerned ("\zelmar\planets\earth.dat"); may be empty.
    const std::string& dos_path() const { return dos_path_; }
    const std::string& detail() const { return detail_; }

    // The failure in the words the screens and messages use. A damaged file reads "<path> is
    // damaged: <why>", the path being the DOS path or, when given, path_shown (the file's
    // place on this machine, for messages outside the screens).
    std::string message(std::string_view path_shown = {}) const;

private:
    Failure(FailureKind kind, int code, std::string dos_path, std::string detail)
        : kind_(kind), code_(code), dos_path_(std::move(dos_path)), detail_(std::move(detail)) {}

    FailureKind kind_ = FailureKind::none;
    int code_ = 0;
    std::string dos_path_;
    std::string detail_;
};

}  // namespace zelmar::platform

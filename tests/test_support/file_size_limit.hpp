#pragma once
// A disk that fills during a write: the limit on the size of files this process writes
// (setrlimit), lowered for a test and put back after it. A write past it fails with EFBIG.
#include <sys/resource.h>

#include <csignal>

namespace zelmar::test_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
        rlimit low = before_;
        low.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace zelmar::test_support

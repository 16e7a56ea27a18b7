/*
 * Starts a browser as a child process and talks to it over two pipes, one for commands and one for
 * what comes back. Each command carries a number; the caller waits for the answer with that
 * number, and the events read while it waits are noted as page loaded or as problems. Nothing
 * reads the pipe in the background, so events are seen only while some call is waiting. A page has
 * to be opened before script, clicks or screenshots are sent, since these go to the session of the
 * current tab.
 */
#pragma once
// Debian's chromium, headless, driven through its DevTools protocol over a pipe
// (--remote-debugging-pipe: JSON messages ended by a NUL byte on descriptors 3 and 4). A test
// opens pages from file://, evaluates script in them, clicks, takes screenshots, and reads
// back every console error, uncaught exception and failed load the page had.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/temp_dir.hpp"

namespace zelmar::test_support {

// chromium on PATH, or empty.
inline std::filesystem::path chromium_on_path() {
    // An unset PATH falls back to the two usual directories.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // start may equal the size, so that the empty entry after a final colon is tried too:
    // "/usr/bin:" gives "/usr/bin" and then "", which stands for the current directory.
    for (size_t start = 0; start <= dirs.size();) {
        const size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / "chromium";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

// Each character adds six bits, and a byte is taken off the top whenever eight are there;
// characters outside the alphabet, such as '=' and line breaks, are skipped. "TWE=" gives 19, 22
// and 4: after 12 bits 'M' comes out and 4 bits stay, after 6 more 'a' comes out, and the last 2
// bits are dropped.
inline std::string base64_decoded(const std::string& text) {
    std::string out;
    int value = 0, bits = 0;
    for (char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else continue;
        value = (value << 6) | d;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// Owns the child process and the parent's end of each pipe.
class HeadlessChromium {
public:
    // Starts the browser; std::runtime_error when it is not on PATH or does not start.
    HeadlessChromium() {
        const std::filesystem::path chromium = chromium_on_path();
        if (chromium.empty()) throw std::runtime_error("chromium is not on PATH (tools/install-deps.sh installs it)");
        int to_browser[2], from_browser[2];
        if (::pipe(to_browser) != 0 || ::pipe(from_browser) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> args = {chromium.string(),
                                         "--headless",
                                         "--disable-gpu",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--remote-debugging-pipe",
                                         "--user-data-dir=" + (profile_.path() / "profile").string()};
        // The sandbox needs user namespaces that root in a container does not get.
        if (::geteuid() == 0) args.push_back("--no-sandbox");
        // Made before the fork, like args, so the child finds both ready. The log takes the
        // browser's own output, which would otherwise mix with the test's.
        const std::string log = (profile_.path() / "chromium.log").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log_fd >= 0) {
                ::dup2(log_fd, STDOUT_FILENO);
                ::dup2(log_fd, STDERR_FILENO);
            }
            // The browser reads commands on 3 and writes answers on 4.
            const int in = ::fcntl(to_browser[0], F_DUPFD, 10), out = ::fcntl(from_browser[1], F_DUPFD, 10);
            ::dup2(in, 3);
            ::dup2(out, 4);
            // Comes after the moves to 3 and 4, and closes the pipes' other descriptors with the
            // rest. A write end left open in the browser's process would outlive the use of
            // descriptor 4 and hide the end of the stream from the parent.
            for (int fd = 5; fd < 1024; ++fd) ::close(fd);
            std::vector<char*> argv;
            // The pointers go into the strings of args, which must stay unchanged until execv;
            // execv also needs the null pointer at the end.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(to_browser[0]);
        ::close(from_browser[1]);
        write_fd_ = to_browser[1];
        read_fd_ = from_browser[0];
        ::signal(SIGPIPE, SIG_IGN);
        // The first command waits for its answer, so a browser that did not start shows here: its
        // pipe ends are closed and the call throws. SIGPIPE is ignored before it, so that a write
        // to a closed pipe fails instead of ending the test process.
        call("Target.setDiscoverTargets", {{"discover", false}}, "");
    }

    ~HeadlessChromium() {
        try {
            // Sent without waiting for the answer; a browser already gone makes send throw, and a
            // destructor must not let that out.
            send("Browser.close", nlohmann::json::object(), "");
        } catch (...) {
        }
        ::close(write_fd_);
        ::close(read_fd_);
        // Up to 100 waits of 50 ms, about 5 s, for the browser to end by itself; after that it is
        // killed and reaped.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
            ::usleep(50000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // Opens a page in a fresh tab of width x height pixels and waits until it has loaded.
    void open(const std::string& url, int width = 1280, int height = 900) {
        // There is no session before the first open, so no tab to close then.
        if (!session_.empty()) call("Target.closeTarget", {{"targetId", target_}}, "");
        problems_.clear();
        // The tab starts blank, so that the events are switched on before the real page loads and
        // errors during its loading are caught.
        target_ = call("Target.createTarget", {{"url", "about:blank"}}, "")["targetId"];
        session_ = call("Target.attachToTarget", {{"targetId", target_}, {"flatten", true}}, "")["sessionId"];
        call("Page.enable", nlohmann::json::object(), session_);
        call("Runtime.enable", nlohmann::json::object(), session_);
        call("Log.enable", nlohmann::json::object(), session_);
        call("Emulation.setDeviceMetricsOverride",
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}, session_);
        // Cleared before navigating: the load event may be read while the call below still waits
        // for its answer, and clearing it afterwards would lose it and run into the deadline.
        loaded_ = false;
        call("Page.navigate", {{"url", url}}, session_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!loaded_) next_message(deadline);
    }

    // The value of a script expression in the page (promises awaited); std::runtime_error
    // when it throws.
    nlohmann::json evaluate(const std::string& expression) {
        const nlohmann::json r = call("Runtime.evaluate",
                                      {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, session_);
        if (r.contains("exceptionDetails")) throw std::runtime_error("script failed: " + r["exceptionDetails"].dump());
        // An expression such as undefined has no value in the answer and gives a null json.
        return r["result"].contains("value") ? r["result"]["value"] : nlohmann::json();
    }

    // A mouse click at a point of the viewport, as a user's.
    void click(double x, double y) {
        // Each call waits for its answer, so the release is sent only after the press has been
        // answered.
        for (const char* type : {"mousePressed", "mouseReleased"})
            call("Input.dispatchMouseEvent",
                 {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}}, session_);
    }

    // The whole page as a PNG.
    void screenshot(const std::filesystem::path& png, bool full_page = true) {
        nlohmann::json params = {{"format", "png"}};
        if (full_page) params["captureBeyondViewport"] = true;
        if (full_page) {
            // The clip takes the size of the whole content in CSS pixels, not that of the
            // viewport; at scale 1 a page 1280 wide and 3000 high gives an image of that size.
            const nlohmann::json metrics = call("Page.getLayoutMetrics", nlohmann::json::object(), session_);
            const nlohmann::json& size = metrics["cssContentSize"];
            params["clip"] = {{"x", 0}, {"y", 0}, {"width", size["width"]}, {"height", size["height"]}, {"scale", 1}};
        }
        const nlohmann::json r = call("Page.captureScreenshot", params, session_);
        std::ofstream(png, std::ios::binary) << base64_decoded(r["data"].get<std::string>());
    }

    // Console errors, uncaught exceptions and failed loads of the page since it was opened.
    const std::vector<std::string>& problems() {
        // Messages already sent are read before the answer.
        call("Runtime.evaluate", {{"expression", "0"}}, session_);
        return problems_;
    }

private:
    int send(const std::string& method, const nlohmann::json& params, const std::string& session) {
        nlohmann::json message = {{"id", ++last_id_}, {"method", method}, {"params", params}};
        // Without a session the command goes to the browser itself, as for making and closing
        // tabs.
        if (!session.empty()) message["sessionId"] = session;
        std::string bytes = message.dump();
        // The NUL ends the message; dump escapes control characters, so none can occur inside it.
        bytes += '\0';
        // A pipe may take only a part of a long message, so writing goes on from where it stopped.
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(write_fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("the browser is gone (" + method + ")");
            done += static_cast<size_t>(n);
        }
        return last_id_;
    }

    // Sends a command and reads messages until the one with its id. Those in between are not kept,
    // but next_message has already noted them; an error in the answer becomes an exception.
    nlohmann::json call(const std::string& method, const nlohmann::json& params, const std::string& session) {
        const int id = send(method, params, session);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const nlohmann::json m = next_message(deadline);
            if (m.contains("id") && m["id"] == id) {
                if (m.contains("error")) throw std::runtime_error(method + ": " + m["error"].dump());
                return m["result"];
            }
        }
    }

    // Reads one message; events of the page are noted on the way.
    nlohmann::json next_message(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            // One read may bring several messages or a piece of one. The first complete one is
            // returned, and what follows its NUL stays in buffer_ for the next call.
            const size_t nul = buffer_.find('\0');
            if (nul != std::string::npos) {
                nlohmann::json m = nlohmann::json::parse(buffer_.substr(0, nul));
                buffer_.erase(0, nul + 1);
                note(m);
                return m;
            }
            // Worked out anew on each round, so that pieces arriving slowly cannot stretch the
            // wait past the deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) throw std::runtime_error("the browser did not answer in time");
            pollfd p{read_fd_, POLLIN, 0};
            // A timeout or an interrupted poll goes round again, where the deadline decides.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[65536];
            const ssize_t n = ::read(read_fd_, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("the browser closed its pipe");
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Answers have no method and are passed over, as are events of a session other than the
    // current tab's.
    void note(const nlohmann::json& m) {
        if (!m.contains("method") || m.value("sessionId", "") != session_) return;
        const std::string method = m["method"];
        const nlohmann::json& p = m["params"];
        if (method == "Page.loadEventFired") loaded_ = true;
        if (method == "Runtime.consoleAPICalled" && (p["type"] == "error" || p["type"] == "assert"))
            problems_.push_back("console." + p["type"].get<std::string>() + ": " + p["args"].dump());
        if (method == "Runtime.exceptionThrown") problems_.push_back("exception: " + p["exceptionDetails"].dump());
        if (method == "Log.entryAdded" && p["entry"]["level"] == "error")
            problems_.push_back("log: " + p["entry"].value("text", "") + " " + p["entry"].value("url", ""));
    }

    // Declared first, so destroyed last: the browser has ended by the time its profile directory's
    // object goes.
    TempDir profile_;
    pid_t pid_ = -1;
    int write_fd_ = -1, read_fd_ = -1;
    int last_id_ = 0;
    std::string buffer_;
    std::string target_, session_;
    bool loaded_ = false;
    std::vector<std::string> problems_;
};

}  // namespace zelmar::test_support

/*
 * Scans the C++ sources under src/ as text and fails if a line outside src/platform matches a
 * pattern for direct use of the machine. Each file goes through code_of, which blanks comments and
 * literals, then is cut into lines; a line that passes the word check in may_reach is searched
 * with the regexes built from kDoors. The regexes are built in table order, so one index serves
 * both the pattern and its description. A second test sends short snippets through the same
 * functions, to show that the patterns neither miss real calls nor report lookalikes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// platform/ is the only door to the machine: no other room of src/ opens files, reads the
// environment, starts processes, catches signals, reads a clock or the machine's time zone, or
// sleeps. A room that needs one of these asks platform/, where the test backends can stand in.
namespace {

namespace fs = std::filesystem;

// One way to the machine: what is the wording used in the failure list, and pattern is the regex
// searched for within a single line of stripped code.
struct Door {
    const char* what;
    const char* pattern;
};

// The group (^|[^\w.>:]) before a name rejects members and names of other namespaces: in run.kill(
// the dot stops the match, in cli::system( the letter before the colons does. Everyday words such
// as open, close and read count only with a leading ::, so a function that is itself called open
// is not reported.
const Door kDoors[] = {
    {"a file stream", R"(std::[io]?fstream|\bfopen\s*\(|\bfreopen\s*\()"},
    {"a POSIX file call",
     R"((^|[^\w.>:])::(open|openat|creat|close|read|write|pread|pwrite|unlink|rename|mkdir|rmdir|stat|lstat|access)\s*\(|(^|[^\w.>:])(creat|unlink|mkstemp|mkdtemp|ftruncate|fsync|access)\s*\()"},
    {"a file system operation",
     R"(\b(std::filesystem|fs)::(create_director(y|ies)|remove(_all)?|rename|exists|is_directory|is_regular_file|canonical|weakly_canonical|file_size|last_write_time|directory_iterator|recursive_directory_iterator|temp_directory_path|copy(_file)?|resize_file|permissions|space|status|current_path)\b)"},
    {"the environment", R"((^|[^\w.>:])(std::|::)?(getenv|setenv|unsetenv|putenv|secure_getenv)\s*\()"},
    {"a process", R"((^|[^\w.>:])(std::|::)?(execv|execvp|execve|execl|execlp|fork|vfork|posix_spawnp?|popen|system|waitpid|kill)\s*\()"},
    {"a signal", R"((^|[^\w.>:])(std::|::)?(signal|sigaction|sigprocmask|pthread_sigmask|raise)\s*\()"},
    {"a clock", R"(std::chrono::(system|steady|high_resolution|file)_clock::now|\bclock_gettime\s*\(|\bgettimeofday\s*\(|\btime\s*\(\s*(nullptr|NULL|0)\s*\))"},
    {"the machine's time zone", R"((^|[^\w.>:])(std::|::)?(localtime|localtime_r|gmtime|gmtime_r|mktime|tzset|strftime)\s*\()"},
    {"a sleep", R"(\bsleep_(for|until)\s*\(|(^|[^\w.>:])(::)?(usleep|nanosleep|sleep)\s*\()"},
};

// A cheap look before the patterns: every door's pattern holds one of these words.
bool may_reach(const std::string& line) {
    // A new pattern in kDoors needs a word here that its matches contain, or the scan skips those
    // lines without trying the regex. Short stems serve several names: "mk" covers mkdir, mkstemp
    // and mktime.
    static const char* const kWords[] = {"stream", "open", "creat", "close", "read", "write", "unlink", "rename", "mk",
                                         "dir", "stat", "access", "truncate", "sync", "fs::", "filesystem", "env",
                                         "exec", "fork", "spawn", "system", "wait", "kill", "sig", "raise", "clock",
                                         "time", "tz", "sleep"};
    for (const char* word : kWords)
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// The source without its comments and string literals, so that a comment may speak of what it
// does not do.
std::string code_of(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            // The loop stopped on the newline and the for's ++i steps over it, so it is written
            // here to keep the line count.
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            // Only the newlines of a block comment survive, so that the lines after it keep their
            // numbers in the failure list. An unclosed comment runs to the end of the text.
            for (size_t j = i; j < (end == std::string::npos ? text.size() : end + 2); ++j)
                if (text[j] == '\n') out += '\n';
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (text.compare(i, 2, "R\"") == 0) {
            const size_t open = text.find('(', i);
            // A raw string ends only at its own delimiter, and backslashes mean nothing in it. For
            // R"x(a)x" the closing text is )x", built from what stands between the quote and the
            // parenthesis.
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            for (size_t j = i; j < (end == std::string::npos ? text.size() : end); ++j)
                if (text[j] == '\n') out += '\n';
            out += "\"\"";
            // Leaves i on the closing quote, which the for's ++i then passes. For R"(ab)" at 0,
            // end is 5 and the closing text has 2 characters, so i becomes 6.
            i = end == std::string::npos ? text.size() : end + close.size() - 1;
        } else if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
            const char quote = text[i];
            ++i;
            while (i < text.size() && text[i] != quote) {
                // Steps over the character after a backslash, so an escaped quote does not end the
                // literal.
                if (text[i] == '\\') ++i;
                ++i;
            }
            out += quote;
            out += quote;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(MachineAccess, OnlyThePlatformRoomReachesTheMachine) {
    const fs::path src = fs::path(ZELMAR_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "platform"));
    std::vector<std::regex> doors;
    for (const Door& d : kDoors) doors.emplace_back(d.pattern);
    std::vector<std::string> found;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".hpp")) continue;
        const fs::path relative = fs::relative(path, src);
        // Compares the first path component only, so a directory named platform deeper in another
        // room is still scanned.
        if (*relative.begin() == "platform") continue;
        ++files;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::istringstream lines(code_of(text.str()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
            for (size_t d = 0; d < doors.size() && may_reach(line); ++d)
                if (std::regex_search(line, doors[d]))
                    found.push_back(relative.string() + ":" + std::to_string(number) + ": " + kDoors[d].what + ": " + line);
    }
    // Guards against a scan that passes because it found hardly any files to read.
    EXPECT_GT(files, 100u);
    std::string listed;
    for (const std::string& f : found) listed += f + "\n";
    EXPECT_TRUE(found.empty()) << listed;
}

// The patterns find what they are meant to, and comments and strings are not code.
TEST(MachineAccess, TheDoorsAreRecognisedInCodeButNotInCommentsOrStrings) {
    struct Case {
        const char* code;
        bool reaches;
    };
    const Case cases[] = {
        {"std::ofstream out(path);", true},
        {"const char* home = std::getenv(\"HOME\");", true},
        {"if (fork() == 0) execv(argv[0], argv);", true},
        {"std::signal(SIGINT, on_interrupt);", true},
        {"auto t = std::chrono::steady_clock::now();", true},
        {"localtime_r(&t, &tm);", true},
        {"std::filesystem::create_directories(dir, ec);", true},
        {"int fd = ::open(name, O_RDONLY);", true},
        {"std::this_thread::sleep_for(1s);", true},
        {"// std::ofstream is not used here: platform writes the file", false},
        {"const char* text = \"fork() the process\";", false},
        {"files.open_output(path, out);", false},
        {"std::filesystem::path dir = root / \"asteroid\";", false},
        {"p.clock().now_seconds();", false},
        {"/* getenv(\"X\") */ int x = 0;", false},
        {"run.kill(); job.signal(stop);", false},
        {"platform::open(path); cli::system(x);", false},
        {"void open(platform::Platform& p) {", false},
        {"if (access(path.c_str(), X_OK) != 0) return;", true},
    };
    std::vector<std::regex> doors;
    for (const Door& d : kDoors) doors.emplace_back(d.pattern);
    for (const Case& c : cases) {
        bool reaches = false;
        const std::string code = code_of(c.code);
        if (c.reaches) {
            // Checked only for the reaching cases, because the word check may let harmless lines
            // through: the std::filesystem::path case contains "filesystem" yet matches no door.
            EXPECT_TRUE(may_reach(code)) << c.code;
        }
        for (const std::regex& door : doors) reaches = reaches || std::regex_search(code, door);
        EXPECT_EQ(reaches, c.reaches) << c.code;
    }
}

}  // namespace

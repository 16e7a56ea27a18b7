#include "app/program.hpp"

#include <cstdio>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "cli/argument_error.hpp"
#include "cli/batch_search.hpp"
#include "cli/correct_command.hpp"
#include "app/menu3.hpp"
#include "cli/merge_command.hpp"
#include "cli/local_command.hpp"
#include "cli/path_command.hpp"
#include "cli/plot_command.hpp"
#include "cli/report_command.hpp"
#include "cli/review_command.hpp"
#include "platform/platform.hpp"
#include "platform/terminal.hpp"
#include "platform/whole_file.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::app {

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: zelmar3 [--root DIR] [--keys TEXT | --keys-file FILE]\n"
    "               [--screen-out FILE] [--screens-out DIR] [--main-program PATH]\n"
    "               [--printer-command CMD]\n"
    "       zelmar3 [--root DIR] search ... (the asteroid and planet searches without a\n"
    "                                        screen: zelmar3 search --help)\n"
    "       zelmar3 [--root DIR] review ... (the review of Menu 3.4 without a screen:\n"
    "                                        zelmar3 review --help)\n"
    "       zelmar3 [--root DIR] local ...  (what happens at your own sites: their times,\n"
    "                                        inside or out, calendars: zelmar3 local --help)\n"
    "       zelmar3 [--root DIR] merge ...  (the parts of a search spread over several\n"
    "                                        runs: zelmar3 merge --help)\n"
    "       zelmar3 [--root DIR] path ...   (ground paths and planet contact times, with\n"
    "                                        KML, GeoJSON and CSV: zelmar3 path --help)\n"
    "       zelmar3 [--root DIR] plot ...   (the pictures of F8 of Menu 3.4 as PNG files:\n"
    "                                        zelmar3 plot --help)\n"
    "       zelmar3 [--root DIR] report ... (a report for your stations that opens in a\n"
    "                                        browser, with maps: zelmar3 report --help)\n"
    "       zelmar3 [--root DIR] correct ... (a path corrected from astrometry without a\n"
    "                                         screen: zelmar3 correct --help)\n"
    "\n"
    "Menu 3 of the ZELMAR suite: occultations of stars by asteroids and planets.\n"
    "\n"
    "  --root DIR           the \\zelmar\\ directory (default: $ZELMAR_ROOT, else\n"
    "                       $XDG_DATA_HOME/zelmar, else ~/.local/share/zelmar)\n"
    "  --keys TEXT          read keys from TEXT instead of the terminal; the screen is\n"
    "                       headless and the clock virtual. {F1}..{F9} {ESC} {ENTER} {UP}\n"
    "                       {DOWN} {LEFT} {RIGHT} {HOME} {END} {INS} {DEL} {BS} {TAB}\n"
    "                       {PGUP} {PGDN} name keys, {WAIT} is a poll without a key,\n"
    "                       {{ is a brace. When the keys are used up and the program\n"
    "                       waits for one, it ends with status 0.\n"
    "  --keys-file FILE     the same, with the keys read from FILE\n"
    "  --screen-out FILE    at the end, write the text screen to FILE (UTF-8, one line\n"
    "                       of 80 characters per row), or the graphics screen as a PNG\n"
    "                       when the program ends on one\n"
    "  --screens-out DIR    write the screen to DIR/screen-NNNN.txt each time the\n"
    "                       program waits for a key (screen-NNNN.png for a graphics\n"
    "                       screen)\n"
    "  --main-program PATH  the suite's main program, started in place of this one when\n"
    "                       the user leaves Menu 3 (default: $ZELMAR_MAIN_PROGRAM, else\n"
    "                       zelmar.exe in the root when it is an executable)\n"
    "  --printer-command CMD  send each printout to CMD, run by the shell, on its\n"
    "                       standard input (for example: lp -d office); a command that\n"
    "                       fails is the printer not being ready (default:\n"
    "                       $ZELMAR_PRINTER, else the file spool/printer.txt in the root)\n";

struct Options {
    std::optional<std::string> root;
    std::optional<std::string> keys;
    std::optional<std::string> screen_out;
    std::optional<std::string> screens_out;
    std::optional<std::string> main_program;
    std::optional<std::string> printer_command;
};

bool write_text_file(const fs::path& path, const std::string& text) {
    return platform::write_whole_file(path, text).empty();
}

// The suite's main program to start on leaving, if one is configured and there.
std::optional<fs::path> suite_main_program(const Options& opt, const fs::path& root) {
    std::optional<fs::path> candidate;
    if (opt.main_program) candidate = *opt.main_program;
    else if (const char* env = std::getenv("ZELMAR_MAIN_PROGRAM"); env && *env) candidate = env;
    else candidate = platform::map_dos_path(root, "\\zelmar\\zelmar.exe");
    std::error_code ec;
    if (!candidate || !fs::is_regular_file(*candidate, ec) || access(candidate->c_str(), X_OK) != 0)
        return std::nullopt;
    return candidate;
}

int parse_options(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::optional<std::string>& into) -> bool {
            if (i + 1 >= argc || (arg == "--root" && !*argv[i + 1])) {
                std::cerr << "zelmar3: " << arg << " needs a value\n";
                return false;
            }
            if (into) {
                std::cerr << "zelmar3: " << arg << " is given twice\n";
                return false;
            }
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            // Written whole at once: a reader that takes the first line and goes (head -1)
            // then never cuts the program off part way with SIGPIPE.
            const std::string text = std::string(kUsage) + "\nzelmar3 search --help:\n\n" + cli::batch_search_usage() +
                                     "\nzelmar3 review --help:\n\n" + cli::review_command_usage() +
                                     "\nzelmar3 merge --help:\n\n" + cli::merge_usage();
            std::cout << std::flush;
            for (size_t put = 0; put < text.size();) {
                const ssize_t n = ::write(STDOUT_FILENO, text.data() + put, text.size() - put);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                put += static_cast<size_t>(n);
            }
            return 0;
        } else if (arg == "--root") ok = value(opt.root);
        else if (arg == "--keys") ok = value(opt.keys);
        else if (arg == "--keys-file") {
            std::optional<std::string> file;
            ok = value(file);
            if (ok && opt.keys) {
                std::cerr << "zelmar3: the keys are given twice (--keys, --keys-file)\n";
                return 2;
            }
            if (ok) {
                std::ifstream in(*file, std::ios::binary);
                if (!in) {
                    std::cerr << "zelmar3: cannot read the key file " << *file << ": " << std::strerror(errno) << "\n";
                    return 2;
                }
                std::ostringstream ss;
                ss << in.rdbuf();
                opt.keys = ss.str();
            }
        } else if (arg == "--screen-out") ok = value(opt.screen_out);
        else if (arg == "--screens-out") ok = value(opt.screens_out);
        else if (arg == "--main-program") ok = value(opt.main_program);
        else if (arg == "--printer-command") ok = value(opt.printer_command);
        else {
            return cli::argument_error(std::cerr, "", "unknown option " + arg);
        }
        if (!ok) return 2;
    }
    return -1;
}

}  // namespace

int run_program(int argc, char** argv) {
    // The batch search: zelmar3 [--root DIR] search ...
    {
        int first = 1;
        std::optional<std::string> root;
        if (argc > 2 && std::string_view(argv[1]) == "--root") {
            root = argv[2];
            first = 3;
        }
        if (first < argc && std::string_view(argv[first]) == "search")
            return cli::run_batch_search(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "merge")
            return cli::run_merge_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "review")
            return cli::run_review_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "local")
            return cli::run_local_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "path")
            return cli::run_path_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "plot")
            return cli::run_plot_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "report")
            return cli::run_report_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
        if (first < argc && std::string_view(argv[first]) == "correct")
            return cli::run_correct_command(root, std::vector<std::string>(argv + first + 1, argv + argc), std::cout, std::cerr);
    }
    Options opt;
    if (const int rc = parse_options(argc, argv, opt); rc >= 0) return rc;

    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::KeySource> keys;
    std::unique_ptr<platform::Clock> clock;
    platform::ParsedScript parsed;
    if (opt.keys) {
        parsed = platform::parse_key_script(*opt.keys);
        if (!parsed.error.empty()) {
            std::cerr << "zelmar3: " << parsed.error << "\n";
            return 2;
        }
    }
    const fs::path root = platform::resolve_zelmar_root(opt.root);
    if (std::error_code ec; !fs::is_directory(root, ec)) {
        std::cerr << "zelmar3: the data tree " << root.string()
                  << " does not exist; build it with: zelmar3-data --root " << root.string() << "\n";
        return 2;
    }
    if (opt.keys) {
        display = std::make_unique<platform::HeadlessDisplay>();
        auto virtual_clock = std::make_unique<platform::VirtualClock>();
        keys = std::make_unique<platform::ScriptKeys>(std::move(parsed.keys),
                                                      [c = virtual_clock.get()] { return c->peek(); });
        clock = std::move(virtual_clock);
    } else {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            std::cerr << "zelmar3: needs a terminal (or a key script: --keys, --keys-file)\n";
            return 2;
        }
        display = std::make_unique<platform::TerminalDisplay>();
        keys = std::make_unique<platform::TerminalKeys>();
        clock = std::make_unique<platform::SystemClock>();
    }
    if (opt.screens_out) {
        std::error_code ec;
        fs::create_directories(*opt.screens_out, ec);
    }

    platform::Platform p(root, std::move(display), std::move(keys), std::move(clock));
    if (opt.printer_command) p.printer.set_command(*opt.printer_command);
    else if (const char* env = std::getenv("ZELMAR_PRINTER"); env && *env) p.printer.set_command(env);
    int screen_number = 0;
    if (opt.screens_out) {
        p.on_wait = [&](const platform::Console& con) {
            // A graphics screen the program waits on is written as a picture.
            std::ostringstream name;
            name << "screen-" << std::setw(4) << std::setfill('0') << ++screen_number
                 << (p.graphics_mode() ? ".png" : ".txt");
            const fs::path path = fs::path(*opt.screens_out) / name.str();
            if (p.graphics_mode()) platform::write_png(path, p.canvas);
            else write_text_file(path, con.screen_utf8());
        };
    }

    int status = 0;
    bool start_suite = false;
    std::string fatal_message;
    SearchSettings settings;
    try {
        main_menu(p, settings);
    } catch (const platform::ScriptEnded&) {
        status = 0;
    } catch (const platform::ProgramExit& e) {
        status = e.status;
        start_suite = e.start_suite_main;
    } catch (const platform::FatalError& e) {
        fatal_message = e.message_with_path();
        status = 1;
    } catch (const std::exception& e) {
        fatal_message = std::string("internal error: ") + e.what();
        status = 1;
    }
    p.restore_display();
    // A printout still gathering for the printer's command is complete now.
    try {
        // With no trap armed a printer that fails is thrown, and said below.
        (void)p.printer.end_printout();
    } catch (const platform::FatalError& e) {
        if (fatal_message.empty()) fatal_message = e.message_with_path();
        status = 1;
    }
    if (opt.screen_out && !(p.graphics_mode() ? platform::write_png(*opt.screen_out, p.canvas)
                                              : write_text_file(*opt.screen_out, p.console.screen_utf8()))) {
        std::cerr << "zelmar3: cannot write " << *opt.screen_out << "\n";
        if (status == 0) status = 1;
    }
    if (!fatal_message.empty()) {
        std::cerr << "zelmar3: " << fatal_message << "\n";
        return status;
    }
    if (start_suite) {
        if (const auto main_program = suite_main_program(opt, root)) {
            const std::string path = main_program->string();
            char* const args[] = {const_cast<char*>(path.c_str()), nullptr};
            execv(path.c_str(), args);
            std::cerr << "zelmar3: cannot start " << path << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    return status;
}

}  // namespace zelmar::app

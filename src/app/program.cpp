/*
 * Turns a command line into one run of the menu and the outcome of that run into an exit status.
 * Options come first, then the data tree, then a matched display, key source and clock, either
 * scripted or from the terminal, which one Platform takes over for main_menu. The menu ends by
 * returning or by an exception; both paths meet in the same closing steps, whose order matters:
 * display, printout, saved screen, messages, and last the suite's main program.
 */
#include "app/program.hpp"

#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/menu3.hpp"
#include "cli/program_options.hpp"
#include "platform/directories.hpp"
#include "platform/environment.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "platform/whole_file.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::app {

namespace fs = std::filesystem;

namespace {

bool write_text_file(const fs::path& path, const std::string& text) {
    return platform::write_whole_file(path, text).empty();
}

// The suite's main program to start on leaving, if one is configured and there.
std::optional<fs::path> suite_main_program(const cli::ProgramOptions& opt, const fs::path& root) {
    // The first source that is present decides alone: an option naming a file that cannot be
    // executed gives no program at all, without falling back to the environment or the default
    // path.
    std::optional<fs::path> candidate;
    if (opt.main_program) candidate = *opt.main_program;
    else if (const auto env = platform::environment_text("ZELMAR_MAIN_PROGRAM")) candidate = *env;
    else candidate = platform::map_dos_path(root, "\\zelmar\\zelmar.exe");
    if (!candidate || !platform::is_executable_file(*candidate)) return std::nullopt;
    return candidate;
}

}  // namespace

int run_program(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A status here means the command line is already dealt with, so the run ends before a data
    // tree or a terminal is needed.
    if (const std::optional<int> status = cli::run_form(args, std::cout, std::cerr)) return *status;
    cli::ProgramOptions opt;
    if (const std::optional<int> status = cli::read_program_options(args, opt, std::cerr)) return *status;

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
    if (!platform::is_directory(root)) {
        std::cerr << "zelmar3: the data tree " << root.string()
                  << " does not exist; build it with: zelmar3-data --root " << root.string() << "\n";
        return 2;
    }
    if (opt.keys) {
        display = std::make_unique<platform::HeadlessDisplay>();
        auto virtual_clock = std::make_unique<platform::VirtualClock>();
        // The lambda keeps a plain pointer to the clock, so it must be made before the move below;
        // moving the unique_ptr leaves the clock itself in place.
        keys = std::make_unique<platform::ScriptKeys>(std::move(parsed.keys),
                                                      [c = virtual_clock.get()] { return c->peek(); });
        clock = std::move(virtual_clock);
    } else {
        // Tested only without a key script, so that scripted runs work with redirected streams.
        if (!platform::standard_streams_are_a_terminal()) {
            std::cerr << "zelmar3: needs a terminal (or a key script: --keys, --keys-file)\n";
            return 2;
        }
        display = std::make_unique<platform::TerminalDisplay>();
        keys = std::make_unique<platform::TerminalKeys>();
        clock = std::make_unique<platform::SystemClock>();
    }
    if (opt.screens_out) platform::make_directories(*opt.screens_out);

    platform::Platform p(root, std::move(display), std::move(keys), std::move(clock));
    if (opt.printer_command) p.printer.set_command(*opt.printer_command);
    else if (const auto env = platform::environment_text("ZELMAR_PRINTER")) p.printer.set_command(*env);
    int screen_number = 0;
    if (opt.screens_out) {
        p.on_wait = [&](const platform::Console& con) {
            // A graphics screen the program waits on is written as a picture.
            std::ostringstream name;
            // Pictures and texts share one counter, raised before use: a text screen followed by a
            // graphics one gives screen-0001.txt, then screen-0002.png.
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
        // Only kept here; it is printed once the display has been restored.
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
        // The first failure keeps its message, but a failed printout sets status 1 whatever the
        // menu ended with.
        if (fatal_message.empty()) fatal_message = e.message_with_path();
        status = 1;
    }
    if (opt.screen_out && !(p.graphics_mode() ? platform::write_png(*opt.screen_out, p.canvas)
                                              : write_text_file(*opt.screen_out, p.console.screen_utf8()))) {
        std::cerr << "zelmar3: cannot write " << *opt.screen_out << "\n";
        if (status == 0) status = 1;
    }
    // A fatal message also cancels the suite start: if the menu asked for it but the printout then
    // failed, the run ends here with status 1. A screen that could not be saved does not cancel
    // it.
    if (!fatal_message.empty()) {
        std::cerr << "zelmar3: " << fatal_message << "\n";
        return status;
    }
    if (start_suite) {
        if (const auto main_program = suite_main_program(opt, root)) {
            // Returns only on failure. On success nothing after it runs, destructors included, so
            // all closing work has to come before.
            const std::string why = platform::replace_process(*main_program);
            std::cerr << "zelmar3: cannot start " << main_program->string() << ": " << why << "\n";
            return 1;
        }
    }
    return status;
}

}  // namespace zelmar::app

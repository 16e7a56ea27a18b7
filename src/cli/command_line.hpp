#pragma once
// How a command-line form reads its arguments: one table of options per command (each with its
// value, its explanation and what is done with the value), read by CLI11. The same table writes
// the command's help, so the two cannot differ, and what every command says of arguments it
// cannot take is said here once: "--X needs a value", "--X is given twice", "unknown option
// --X". One error is named: the first wrong value, option given twice or option without its
// value in the order of the arguments, else the first unknown argument, else the first of the
// form's checks that fails (check).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace zelmar::cli {

// Where an option stands in the usage line of the help: "--ext EXT" (required), "[--one-off]"
// (optional), "(--site LON,LAT | --sites FILE)" or "[--keys TEXT | --keys-file FILE]" (either:
// one or the other with the option before it, required or optional as that one is), or not at
// all (none).
enum class Synopsis { required, optional, either, none };

// An option that takes a value.
struct ValueOption {
    std::string name;   // "--ext"
    std::string value;  // "EXT", as the help shows it
    std::string help;   // its explanation, lines broken with '\n' (none: not in the help's list)
    // Takes the value: empty when it is right, else what is wrong with it (said as it stands).
    std::function<std::string(const std::string&)> take;
    std::string needs = "a value";  // said as "--ext needs a value" when no value follows
    bool empty_refused = false;     // an empty value is said as missing too
    Synopsis synopsis = Synopsis::optional;
};

// An option whose value is kept as it is given, in into.
ValueOption kept_value(std::string name, std::string value, std::string help, std::optional<std::string>& into,
                       std::string needs = "a value", bool empty_refused = false,
                       Synopsis synopsis = Synopsis::optional);

class CommandLine {
public:
    // command: the form's name ("search"; empty for the program's own options); about: the text
    // of the help after its usage line; column: where the options' explanations begin.
    CommandLine(std::string command, std::string about, size_t column = 21);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    void option(ValueOption option);
    // An option without a value; set is called when it is given.
    void flag(const std::string& name, const std::string& help, std::function<void()> set,
              Synopsis synopsis = Synopsis::optional);
    // The arguments that are no option, in their order ("PART..."): without this, each is an
    // unknown argument.
    void positionals(const std::string& value, const std::string& help, std::vector<std::string>& into);
    // Lines of the help among the options' explanations, as they stand.
    void text(const std::string& lines);
    // The help's last part, after the options.
    void footer(const std::string& text);
    // Lines that follow the usage line at once (the program's other forms).
    void more_usage(const std::string& lines);
    // "unknown option --X" (the word by default) or "unknown argument --X".
    void unknown_word(const std::string& word);
    // What the options ask together ("--ext is needed", two that exclude each other), asked in
    // the order they were added once every argument is taken: empty when nothing is wrong.
    void check(std::function<std::string()> fault);

    struct Outcome {
        bool help = false;  // --help or -h came before anything wrong
        std::string error;  // what is wrong, empty when nothing is
    };
    Outcome parse(const std::vector<std::string>& args);

    std::string help() const;
    const std::string& command() const;

private:
    struct Table;
    std::unique_ptr<Table> table_;
};

// The start of every form: the arguments read with the table; the help written to out on
// --help (status 0); an argument error said on err as argument_error says it (status 2).
// Nothing when the command goes on.
std::optional<int> read_arguments(CommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

// The arguments of a form with the --root given before its name ahead of them, so that the
// form's own --root takes it as if it had been given after the name.
std::vector<std::string> with_root(const std::optional<std::string>& root_option, const std::vector<std::string>& args);

// A form is its options o (with their help flag) and the table line that reads into them.
template <class Options>
struct Parsed {
    Options options;
    std::string error;  // empty when the arguments are right
};

template <class Form>
auto parse_form(const std::vector<std::string>& args) {
    Form form;
    const CommandLine::Outcome outcome = form.line.parse(args);
    form.o.help = outcome.help;
    return Parsed<decltype(form.o)>{form.o, outcome.error};
}

// The whole of a form: its arguments read (with the --root given before its name), then body
// run with the options as (options, out, err), whose status it gives. A tree that cannot be
// read or written as the body goes on ends it with status 1, said on err.
template <class Form, class Body>
int run_form(const std::optional<std::string>& root_option, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err, Body body) {
    Form form;
    if (const std::optional<int> status = read_arguments(form.line, with_root(root_option, args), out, err))
        return *status;
    try {
        return body(form.o, out, err);
    } catch (const platform::FatalError& e) {
        err << "zelmar3 " << form.line.command() << ": " << e.message_with_path() << "\n";
        return 1;
    }
}

// A form as the program runs it: zelmar3 [--root DIR] NAME ARGS... gives its exit status.
using FormRun = int (*)(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                        std::ostream& out, std::ostream& err);

template <class Form, auto Body>
int run_form_of(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    return run_form<Form>(root_option, args, out, err, Body);
}

// --root DIR: the tree a form works on, given after the form's name or before it (with_root).
void root_option(CommandLine& line, std::optional<std::string>& root);

// The tree: the --root given, else the default (platform::resolve_zelmar_root). Nothing, said
// on err as "zelmar3 COMMAND: the data tree DIR does not exist" (with build_hint, and how to
// build it), when it is no directory.
std::optional<std::filesystem::path> command_tree(const std::optional<std::string>& root, const std::string& command,
                                                  std::ostream& err, bool build_hint = false);

}  // namespace zelmar::cli

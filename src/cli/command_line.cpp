/*
 * Builds, for each command, a list of entries and a CLI11 parser side by side: an option, a flag
 * or the positionals are put in both, and each option's or flag's callback keeps a reference to
 * its entry. While CLI11 reads the arguments, those callbacks store values at once and stop the
 * reading by throwing; parse turns what was thrown into an Outcome. Unknown arguments and then the
 * form's checks are looked at only when the reading went through. The help goes the other way,
 * from the entries through the formatter set in the constructor. A table must therefore be filled
 * completely before it is parsed or its help is asked for.
 */
#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include "cli/argument_error.hpp"
#include "platform/directories.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::cli {

namespace {

// Thrown by an option's callback as CLI11 reads it: what is wrong, or the help asked for.
struct Refusal {
    // Becomes the error of the Outcome as it stands, so it has to name the option itself.
    std::string what;
};
// Carries nothing: throwing it is enough to stop the reading at the help flag, so wrong arguments
// after it go unnoticed.
struct HelpAsked {};

// The longest line of a usage: the items after it go on the next line.
constexpr size_t kUsageWidth = 88;

}  // namespace

// One line of the help's list (an option, the positionals, or text as it stands) with what the
// usage line shows of it.
struct Entry {
    std::string name;  // "--ext"; empty for text and the positionals
    std::string value;
    std::string help;
    // Completes the sentence "--ext needs ..." both when no value follows and when an empty one is
    // refused.
    std::string needs;
    Synopsis synopsis = Synopsis::none;
    // How often the option was met in the current parse; parse sets it back to 0.
    int given = 0;

    // "--ext EXT", "--one-off", "PART...".
    std::string shown() const { return name.empty() ? value : value.empty() ? name : name + " " + value; }
    // An option kept out of the help, such as --root, also has no synopsis, but its name tells it
    // apart from plain text.
    bool is_text() const { return synopsis == Synopsis::none && name.empty() && value.empty(); }
};

// The callbacks given to app point into entries and the formatter points at the table itself, so a
// Table must stay at one address while its app is in use.
struct CommandLine::Table {
    CLI::App app;
    std::string command, about, footer, more_usage, unknown_word = "option";
    std::vector<std::function<std::string()>> checks;
    size_t column;
    // Each entry is allocated on its own because option and flag callbacks hold an Entry&: growing
    // a vector of plain entries would move them and leave those references dangling.
    std::vector<std::unique_ptr<Entry>> entries;

    // app is declared first and so initialized first: it copies the name and the text before
    // command and about move them away. Changing the order of the members would break this.
    Table(std::string name, std::string about_text, size_t column_at)
        : app(about_text, name.empty() ? "zelmar3" : name), command(std::move(name)), about(std::move(about_text)),
          column(column_at) {
        // CLI11's own help flag is removed so that -h can throw as soon as it is read.
        // allow_extras keeps unknown arguments for remaining() instead of failing on them, which
        // lets parse word that error.
        app.set_help_flag();
        app.allow_extras();
        app.add_flag_callback("-h,--help", [] { throw HelpAsked{}; })->trigger_on_parse();
    }

    Entry& add(Entry entry) { return *entries.emplace_back(std::make_unique<Entry>(std::move(entry))); }

    // An option given a second time is a slip: taking the last (or the first) would do what the
    // user did not mean.
    static void once(Entry& e) {
        // The count goes up before the test, so the first use passes with 1 and the second throws
        // with 2.
        if (++e.given > 1) throw Refusal{e.name + " is given twice"};
    }

    std::string usage_line() const;
    std::string listed() const;
    // The help as the table has it: the usage line from the options' places in it, the text
    // about the command, the options' explanations in the table's order, the footer.
    std::string help_text() const {
        std::string text = usage_line() + more_usage + "\n" + about + "\n" + listed();
        if (!footer.empty()) text += "\n" + footer;
        return text;
    }
};

// Each item gets its brackets first, then alternatives are joined, then lines are broken. With
// --site required and --sites marked either, "(--site LON,LAT)" grows into "(--site LON,LAT |
// --sites FILE)".
std::string CommandLine::Table::usage_line() const {
    std::vector<std::string> items;
    for (const auto& e : entries) {
        if (e->synopsis == Synopsis::none) continue;
        const std::string item = e->shown();
        if (e->synopsis == Synopsis::either && !items.empty()) {
            std::string& before = items.back();
            // The last character is the closing bracket, so the alternative goes in just before it
            // and takes the kind of bracket the option before it has.
            before.insert(before.size() - 1, " | " + item);
            continue;
        }
        items.push_back(e->synopsis == Synopsis::optional ? "[" + item + "]" : "(" + item + ")");
    }
    // A required option alone needs no parentheses.
    for (std::string& item : items)
        if (item.front() == '(' && item.find(" | ") == std::string::npos) item = item.substr(1, item.size() - 2);
    const std::string start = command.empty() ? "usage: zelmar3" : "usage: zelmar3 [--root DIR] " + command;
    // 15 is the width of "usage: zelmar3 ", so without a command the wrapped items line up under
    // the first one.
    const std::string indent(command.empty() ? 15 : 18, ' ');
    std::string text, line = start;
    for (const std::string& item : items) {
        // The 1 is the blank before the item: a line of 80 takes an item of 7 characters (88 in
        // all), but one of 8 goes on the next line. An item too long for any line stays on the
        // start or on a fresh indent, since breaking there would gain nothing.
        if (line.size() + 1 + item.size() > kUsageWidth && line != start && line != indent) {
            text += line + "\n";
            line = indent;
        }
        line += (line == indent ? "" : " ") + item;
    }
    return text + line + "\n";
}

std::string CommandLine::Table::listed() const {
    std::string text;
    for (const auto& e : entries) {
        // An option with no explanation is still parsed, but does not show up in the list.
        if (e->help.empty()) continue;
        if (e->is_text()) {
            text += e->help;  // text as it stands
            continue;
        }
        std::string head = "  " + e->shown();
        // At column 21, "  --ext EXT" (11 characters) is followed by 10 blanks. A head that leaves
        // less than two blanks gets two anyway and pushes its explanation to the right.
        head += head.size() + 2 <= column ? std::string(column - head.size(), ' ') : "  ";
        size_t from = 0;
        // The head stands before the first line only, and later lines are indented to the column.
        // A '\n' at the very end adds no empty line, because from then equals the size and the
        // loop stops.
        for (bool first = true; from < e->help.size(); first = false) {
            const size_t end = e->help.find('\n', from);
            const std::string line = e->help.substr(from, end == std::string::npos ? std::string::npos : end - from);
            text += (first ? head : std::string(column, ' ')) + line + "\n";
            if (end == std::string::npos) break;
            from = end + 1;
        }
    }
    return text;
}

CommandLine::CommandLine(std::string command, std::string about, size_t column)
    : table_(std::make_unique<Table>(std::move(command), std::move(about), column)) {
    // The raw pointer stays good because the Table is on the heap and a CommandLine cannot be
    // copied or moved.
    table_->app.formatter_fn(
        [table = table_.get()](const CLI::App*, const std::string&, CLI::AppFormatMode) { return table->help_text(); });
}

// Defined here, where Table is complete, as the unique_ptr needs the whole type to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::option(ValueOption o) {
    // The entry copies its texts from o before take is moved out of o below.
    Entry& e = table_->add({o.name, o.value, o.help, o.needs, o.synopsis});
    table_->app
        .add_option_function<std::string>(
            o.name,
            [&e, empty_refused = o.empty_refused, take = std::move(o.take)](const std::string& value) {
                // Repetition is tested before the value, so a second --ext is said as given twice
                // even when its value is wrong too, and take never sees it.
                Table::once(e);
                if (empty_refused && value.empty()) throw Refusal{e.name + " needs " + e.needs};
                if (std::string wrong = take(value); !wrong.empty()) throw Refusal{std::move(wrong)};
            })
        ->trigger_on_parse();
}

void CommandLine::flag(const std::string& name, const std::string& help, std::function<void()> set, Synopsis synopsis) {
    Entry& e = table_->add({name, "", help, "", synopsis});
    table_->app
        .add_flag_callback(name,
                           [&e, set = std::move(set)] {
                               Table::once(e);
                               set();
                           })
        ->trigger_on_parse();
}

// CLI11 takes a name without dashes as a positional, here the part before the first dot: "PART..."
// is registered as "PART". It keeps a reference to into, which must live as long as the line is
// parsed.
void CommandLine::positionals(const std::string& value, const std::string& help, std::vector<std::string>& into) {
    table_->add({"", value, help, "", Synopsis::required});
    table_->app.add_option(value.substr(0, value.find('.')), into);
}

void CommandLine::text(const std::string& lines) { table_->add({"", "", lines, "", Synopsis::none}); }

void CommandLine::footer(const std::string& text) { table_->footer = text; }

void CommandLine::more_usage(const std::string& lines) { table_->more_usage = lines; }

void CommandLine::unknown_word(const std::string& word) { table_->unknown_word = word; }

void CommandLine::check(std::function<std::string()> fault) { table_->checks.push_back(std::move(fault)); }

const std::string& CommandLine::command() const { return table_->command; }

std::string CommandLine::help() const { return table_->app.help(); }

CommandLine::Outcome CommandLine::parse(const std::vector<std::string>& args) {
    Outcome outcome;
    // Without this, a second parse with the same table would take its options as given twice.
    for (auto& e : table_->entries) e->given = 0;
    try {
        // CLI11 reads a vector from its back, so the arguments go in reversed: {"--ext", "DAT"} is
        // passed as {"DAT", "--ext"}.
        table_->app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const HelpAsked&) {
        outcome.help = true;
        return outcome;
    } catch (const Refusal& r) {
        outcome.error = r.what;
        return outcome;
    } catch (const CLI::ArgumentMismatch& e) {
        // An option that wants a value came last, without one.
        for (const auto& entry : table_->entries)
            if (!entry->name.empty() && !args.empty() && args.back() == entry->name)
                outcome.error = entry->name + " needs " + entry->needs;
        // A mismatch that is not a last option lacking its value is told in CLI11's words.
        if (outcome.error.empty()) outcome.error = e.what();
        return outcome;
    } catch (const CLI::ParseError& e) {
        outcome.error = e.what();
        return outcome;
    }
    // Extras are named only here, after all options were read, so a wrong value wins over an
    // unknown argument that stands before it.
    if (const std::vector<std::string> left = table_->app.remaining(); !left.empty())
        outcome.error = "unknown " + table_->unknown_word + " " + left.front();
    // The loop ends at the first error, and an unknown argument already counts as one: then no
    // check runs.
    for (size_t i = 0; i < table_->checks.size() && outcome.error.empty(); ++i) outcome.error = table_->checks[i]();
    return outcome;
}

std::optional<int> read_arguments(CommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
    const CommandLine::Outcome outcome = line.parse(args);
    if (outcome.help) {
        out << line.help();
        return 0;
    }
    if (!outcome.error.empty()) return argument_error(err, line.command(), outcome.error);
    return std::nullopt;
}

// Because the pair is put in front as ordinary arguments, a --root both before and after the name
// ends in "--root is given twice".
std::vector<std::string> with_root(const std::optional<std::string>& root_option, const std::vector<std::string>& args) {
    if (!root_option) return args;
    std::vector<std::string> all = {"--root", *root_option};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// into is held by reference and must outlive the line. It stays without a value when the option is
// not given, which differs from an empty value.
ValueOption kept_value(std::string name, std::string value, std::string help, std::optional<std::string>& into,
                       std::string needs, bool empty_refused, Synopsis synopsis) {
    return {std::move(name), std::move(value), std::move(help),
            [&into](const std::string& v) {
                into = v;
                return std::string();
            },
            std::move(needs), empty_refused, synopsis};
}

void root_option(CommandLine& line, std::optional<std::string>& root) {
    // The empty explanation and Synopsis::none keep it out of the list and the items, as
    // usage_line writes [--root DIR] itself before the command's name.
    line.option(kept_value("--root", "DIR", "", root, "a directory (an empty one would be the default tree)", true,
                           Synopsis::none));
}

std::optional<std::filesystem::path> command_tree(const std::optional<std::string>& root, const std::string& command,
                                                  std::ostream& err, bool build_hint) {
    std::filesystem::path tree = platform::resolve_zelmar_root(root);
    if (platform::is_directory(tree)) return tree;
    err << "zelmar3 " << command << ": the data tree " << tree.string() << " does not exist";
    if (build_hint) err << "; build it with: zelmar3-data --root " << tree.string();
    err << "\n";
    return std::nullopt;
}

}  // namespace zelmar::cli

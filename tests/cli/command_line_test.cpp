// The table a command-line form reads its arguments with, and the help it writes from it.
#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "test_support/run_binary.hpp"

namespace zelmar::cli {
namespace {

using Args = std::vector<std::string>;

// A small form: a required value, a refused-when-empty file, a flag, and one of two ranges.
struct Sample {
    std::string ext, file, range;
    bool quick = false;
    // The 16 is the column where the help texts start: "  --ext EXT" is 11 characters, so 5 blanks
    // follow it, and a text's second line is indented by 16.
    CommandLine line{"sample", "What the sample does.\n", 16};
    // The callbacks capture this, so a Sample has to stay where it was built: those of a copy
    // would still write to the first one. The order of the calls is the order of the usage line
    // and of the option list.
    Sample() {
        line.option({"--ext", "EXT", "the extension\nof the file",
                     [this](const std::string& v) {
                         // The value is stored before it is checked, so a refused one stays in
                         // ext. The returned text is the error, and an empty one accepts the
                         // value.
                         ext = v;
                         return v.size() > 3 ? "--ext " + v + ": too long" : std::string();
                     },
                     "a value", false, Synopsis::required});
        // The comma expression stores the value and returns an empty text, which means no error.
        // The final true makes an empty value count as a missing one, so both give "--file needs a
        // file".
        line.option({"--file", "FILE", "a file", [this](const std::string& v) { return file = v, std::string(); },
                     "a file", true});
        line.flag("--quick", "be quick", [this] { quick = true; });
        line.option({"--asteroids", "A-B", "asteroids", [this](const std::string& v) { return range = v, std::string(); },
                     "a value", false, Synopsis::required});
        // Synopsis::either joins this option to the one before it, in one pair of brackets with a
        // bar between them. Its empty text keeps it out of the option list, though the usage line
        // still shows it.
        line.option({"--planets", "A-B", "", [this](const std::string& v) { return range = v, std::string(); }, "a value",
                     false, Synopsis::either});
        line.option({"--a-very-long-option", "VALUE", "runs past the column",
                     [](const std::string&) { return std::string(); }});
        line.footer("The end.\n");
    }
};

// Arguments are read from left to right and the first error ends the parse. Values are checked on
// the way, so "--ext abcd --ext b" is reported as too long and not as given twice.
TEST(CommandLine, TheFirstWrongArgumentIsNamedAsEveryFormSaysIt) {
    const struct { Args args; std::string error; } cases[] = {
        {{"--ext"}, "--ext needs a value"},
        {{"--quick", "--file"}, "--file needs a file"},
        {{"--file", ""}, "--file needs a file"},
        {{"--ext", "a", "--ext", "b"}, "--ext is given twice"},
        {{"--quick", "--quick"}, "--quick is given twice"},
        {{"--ext", "abcd", "--ext", "b"}, "--ext abcd: too long"},
        {{"--bogus", "--ext", "a"}, "unknown option --bogus"},
        {{"stray"}, "unknown option stray"},
        // A value that looks like an option is the value of the option before it.
        {{"--ext", "--quick", "--file", "x"}, "--ext --quick: too long"},
        {{"--ext", "a", "--file", "f", "--quick", "--asteroids", "1-2"}, ""},
    };
    for (const auto& c : cases) {
        // A new form for each case, so that no value or flag is carried over from the one before.
        Sample s;
        const CommandLine::Outcome outcome = s.line.parse(c.args);
        EXPECT_FALSE(outcome.help);
        EXPECT_EQ(outcome.error, c.error) << c.args.front();
    }
    Sample s;
    // No error comes from the absence of --asteroids, although it is marked required: parse does
    // not report an option that was left out.
    EXPECT_EQ(s.line.parse({"--ext", "-5", "--file", "--x"}).error, "");
    EXPECT_EQ(s.ext, "-5");
    EXPECT_EQ(s.file, "--x");
}

TEST(CommandLine, HelpComesBeforeAnythingWrongAfterIt) {
    // The form registers neither --help nor -h; parse knows both by itself. In the last case the
    // second --ext would be an error, but the help is met first.
    for (const Args& args : {Args{"--help", "--ext"}, Args{"-h"}, Args{"--ext", "a", "--help", "--ext", "b"}}) {
        Sample s;
        EXPECT_TRUE(s.line.parse(args).help) << args.front();
    }
    Sample s;
    EXPECT_EQ(s.line.parse({"--ext", "a", "--ext", "b", "--help"}).error, "--ext is given twice");
}

TEST(CommandLine, TheHelpIsWrittenFromTheTable) {
    Sample s;
    EXPECT_EQ(s.line.help(),
              "usage: zelmar3 [--root DIR] sample --ext EXT [--file FILE] [--quick]\n"
              "                  (--asteroids A-B | --planets A-B) [--a-very-long-option VALUE]\n"
              "\n"
              "What the sample does.\n"
              "\n"
              "  --ext EXT     the extension\n"
              "                of the file\n"
              "  --file FILE   a file\n"
              "  --quick       be quick\n"
              "  --asteroids A-B  asteroids\n"
              "  --a-very-long-option VALUE  runs past the column\n"
              "\n"
              "The end.\n");
}

TEST(CommandLine, TheRootBeforeTheFormsNameIsTakenAsItsOwn) {
    // No root adds nothing, while a root that is given goes in front as an ordinary --root option.
    // The form's own parse can then find a repeated or an empty one.
    EXPECT_EQ(with_root(std::nullopt, {"--ext", "a"}), (Args{"--ext", "a"}));
    EXPECT_EQ(with_root("/t", {"--ext", "a"}), (Args{"--root", "/t", "--ext", "a"}));
    struct Form {
        std::optional<std::string> root;
        CommandLine line{"form", ""};
        Form() { root_option(line, root); }
    };
    const struct { Args args; std::string error; } cases[] = {
        {with_root("/t", {"--root", "/u"}), "--root is given twice"},
        {with_root("", {}), "--root needs a directory (an empty one would be the default tree)"},
        {with_root("/t", {}), ""},
    };
    for (const auto& c : cases) {
        Form f;
        EXPECT_EQ(f.line.parse(c.args).error, c.error);
    }
}

// Every form of the program reads its own table: its help from it, and its --root once, given
// before its name or after it.
TEST(CommandLineForms, EveryFormHasItsHelpAndTakesItsRootOnce) {
    for (const std::string form : {"search", "review", "path", "plot", "local", "report", "correct", "merge"}) {
        const auto help = test_support::run_binary(ZELMAR3_BINARY, {form, "--help"});
        EXPECT_EQ(help.status, 0) << form;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the output begins with this usage line.
        EXPECT_EQ(help.output.rfind("usage: zelmar3 [--root DIR] " + form + " ", 0), 0u) << help.output;
        const auto twice = test_support::run_binary(ZELMAR3_BINARY, {"--root", "/a", form, "--root", "/b"});
        EXPECT_EQ(twice.status, 2) << form;
        // The whole output is compared, so the message and the pointer to the help must be all
        // that is printed.
        EXPECT_EQ(twice.output, "zelmar3 " + form + ": --root is given twice\nsee zelmar3 " + form + " --help\n");
    }
}

}  // namespace
}  // namespace zelmar::cli

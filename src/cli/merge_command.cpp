/*
 * Joins the part files of a divided search into one OCCELMNT and reports how many events and parts
 * went in. The form collects the extension and the part names, command_tree finds the tree, and
 * merge_occelmnt_parts does the joining and returns either counts or an error text. The command
 * only turns that result into a message and a status, 0 or 2.
 */
#include "cli/merge_command.hpp"

#include <filesystem>

#include "cli/command_line.hpp"
#include "cli/batch_search.hpp"
#include "platform/files.hpp"
#include "events/occelmnt.hpp"
#include "search/search_shards.hpp"

namespace zelmar::cli {

namespace {

namespace fs = std::filesystem;

// The handlers write into o through this form's address, so the form has to stay where it was
// built.
struct MergeForm {
    struct Options {
        std::optional<std::string> root;
        // Blank is a valid extension, so "not given" needs a state of its own: --ext "" leaves a
        // value here, no --ext leaves none.
        std::optional<std::string> extension;
        std::vector<std::string> parts;
        bool help = false;
    } o;
    CommandLine line{"merge",
                     "Puts the parts of a search spread over several runs (zelmar3 search ... --shard K/N,\n"
                     "which writes occelmnt.EXT-partKofN) together into \\zelmar\\asteroid\\occelmnt.EXT: the\n"
                     "same file, byte for byte, as one run over the whole range writes. The parts are taken\n"
                     "in the order of their numbers, whatever the order they are named in; every part 1 to N\n"
                     "must be there once and end with a whole record, or nothing is written.\n",
                     14};

    MergeForm() {
        root_option(line, o.root);
        line.option({"--ext", "EXT",
                     "extension of OCCELMNT as for the search: blank (--ext \"\") writes\n"
                     "occelmnt afresh, any other adds to occelmnt.EXT",
                     [this](const std::string& v) {
                         std::string extension;
                         std::string wrong = extension_option(v, extension);
                         o.extension = extension;
                         return wrong;
                     },
                     "a value", false, Synopsis::required});
        line.positionals("PART...", "the part files (paths on this machine, as many as there are parts)", o.parts);
        line.unknown_word("argument");
        // The first fault found is the one said, and an empty text lets the command run.
        // merge_with dereferences the extension without a test, relying on this.
        line.check([this] { return !o.extension ? "needs --ext" : o.parts.empty() ? "needs the part files" : ""; });
    }
};

}  // namespace

std::string merge_usage() { return MergeForm().line.help(); }

namespace {

// The command once its arguments are read.
int merge_with(const MergeForm::Options& o, std::ostream& out, std::ostream& err) {
    const std::optional<std::string>& extension = o.extension;
    const std::vector<std::string>& parts = o.parts;
    const std::optional<fs::path> tree = command_tree(o.root, "merge", err);
    if (!tree) return 2;
    platform::Files files(*tree);
    const search::MergedParts merged = search::merge_occelmnt_parts(files, *extension, parts);
    // The error text decides; the counts are used only when it is empty.
    if (!merged.error.empty()) {
        err << "zelmar3 merge: " << merged.error << "; nothing written\n";
        return 2;
    }
    // Needed for the message alone: the path on this machine if there is one, otherwise the path
    // as the tree names it.
    const auto written = files.native(events::occelmnt_path(*extension));
    out << merged.events << (merged.events == 1 ? " event" : " events") << " of " << merged.parts
        << (merged.parts == 1 ? " part" : " parts") << " written to "
        << (written ? written->string() : events::occelmnt_path(*extension)) << "\n";
    return 0;
}

}  // namespace

const FormRun run_merge_command = run_form_of<MergeForm, merge_with>;

}  // namespace zelmar::cli

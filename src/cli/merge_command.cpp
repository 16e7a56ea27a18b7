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

struct MergeForm {
    struct Options {
        std::optional<std::string> root;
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
    }

    std::string fault() const {
        if (!o.extension) return "needs --ext";
        return o.parts.empty() ? "needs the part files" : "";
    }
};

}  // namespace

std::string merge_usage() { return MergeForm().line.help(); }

int run_merge_command(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err) {
    MergeForm form;
    if (const auto status = start_form(form, root_option, args, out, err)) return *status;
    const std::optional<std::string>& extension = form.o.extension;
    const std::vector<std::string>& parts = form.o.parts;
    const std::optional<fs::path> tree = command_tree(form.o.root, "merge", err);
    if (!tree) return 2;
    platform::Files files(*tree);
    try {
        const search::MergedParts merged = search::merge_occelmnt_parts(files, *extension, parts);
        if (!merged.error.empty()) {
            err << "zelmar3 merge: " << merged.error << "; nothing written\n";
            return 2;
        }
        const auto written = files.native(events::occelmnt_path(*extension));
        out << merged.events << (merged.events == 1 ? " event" : " events") << " of " << merged.parts
            << (merged.parts == 1 ? " part" : " parts") << " written to "
            << (written ? written->string() : events::occelmnt_path(*extension)) << "\n";
        return 0;
    } catch (const platform::FatalError& e) {
        err << "zelmar3 merge: " << e.message_with_path() << "\n";
        return 1;
    }
}

}  // namespace zelmar::cli

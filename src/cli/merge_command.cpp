#include "cli/merge_command.hpp"

#include <filesystem>

#include "cli/argument_error.hpp"
#include "cli/batch_search.hpp"
#include "platform/files.hpp"
#include "platform/zelmar_root.hpp"
#include "events/occelmnt.hpp"
#include "search/search_shards.hpp"

namespace zelmar::cli {

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: zelmar3 [--root DIR] merge --ext EXT PART...\n"
    "\n"
    "Puts the parts of a search spread over several runs (zelmar3 search ... --shard K/N,\n"
    "which writes occelmnt.EXT-partKofN) together into \\zelmar\\asteroid\\occelmnt.EXT: the\n"
    "same file, byte for byte, as one run over the whole range writes. The parts are taken\n"
    "in the order of their numbers, whatever the order they are named in; every part 1 to N\n"
    "must be there once and end with a whole record, or nothing is written.\n"
    "\n"
    "  --ext EXT   extension of OCCELMNT as for the search: blank (--ext \"\") writes\n"
    "              occelmnt afresh, any other adds to occelmnt.EXT\n"
    "  PART        the part files (paths on this machine, as many as there are parts)\n";

}  // namespace

const char* merge_usage() { return kUsage; }

int run_merge_command(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err) {
    std::optional<std::string> root = root_option;
    std::optional<std::string> extension;
    std::vector<std::string> parts;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--ext" || arg == "--root") {
            if (i + 1 >= args.size()) {
                return argument_error(err, "merge", arg + " needs a value");
            }
            const std::string& v = args[++i];
            if (arg == "--root") {
                if (root || v.empty())
                    return argument_error(err, "merge", root ? "--root is given twice" : "--root needs a directory");
                root = v;
                continue;
            }
            std::string ext;
            if (extension || !parse_extension(v, ext))
                return argument_error(err, "merge", extension ? "--ext is given twice" : "--ext " + v + ": not an extension");
            extension = ext;
        } else if (arg.rfind("--", 0) == 0) {
            return argument_error(err, "merge", "unknown argument " + arg);
        } else {
            parts.push_back(arg);
        }
    }
    if (!extension || parts.empty()) {
        return argument_error(err, "merge", !extension ? "needs --ext" : "needs the part files");
    }
    const fs::path tree = platform::resolve_zelmar_root(root);
    if (std::error_code ec; !fs::is_directory(tree, ec)) {
        err << "zelmar3 merge: the data tree " << tree.string() << " does not exist\n";
        return 2;
    }
    platform::Files files(tree);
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

// The parts of a search spread over shards, as zelmar3 merge reads them: the input is cut at
// each byte 0x01 into the parts' contents, part 1 first, and each is written as
// the part file K of N of the extension (N the number of pieces, at most 8) beside the tree; the first byte
// picks a blank extension (made afresh) or y27 (appended to an OCCELMNT that the byte's next
// bit says is there already), and whether the last part is left out.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "events/occelmnt.hpp"
#include "search/search_shards.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fuzz::FuzzTree& tree = fuzz::fuzz_tree();
    const std::string extension = data[0] & 1 ? "y27" : "   ";
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    std::vector<std::string_view> pieces;
    for (size_t at = 0;;) {
        const size_t end = text.find('\x01', at);
        pieces.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos || pieces.size() == 8) break;
        at = end + 1;
    }
    const std::filesystem::path parts_dir = tree.root() / "parts";
    std::filesystem::remove_all(parts_dir);
    std::filesystem::create_directories(parts_dir);
    for (const char* name : {"asteroid/occelmnt", "asteroid/occelmnt.y27"}) std::filesystem::remove(tree.root() / name);
    if (data[0] & 2) tree.put("asteroid/occelmnt.y27", " 2027 Jan 5 \r\n");
    std::vector<std::string> paths;
    const size_t given = data[0] & 4 && pieces.size() > 1 ? pieces.size() - 1 : pieces.size();
    for (size_t k = 0; k < pieces.size(); ++k) {
        const search::SearchShard shard{static_cast<int>(k + 1), static_cast<int>(pieces.size())};
        const std::string dos = search::occelmnt_part_path(extension, shard);
        const std::string name = dos.substr(dos.rfind('\\') + 1);
        tree.put("parts/" + name, pieces[k]);
        if (k < given) paths.push_back((parts_dir / name).string());
    }
    platform::Files files(tree.root());
    try {
        (void)search::merge_occelmnt_parts(files, extension, paths);
    } catch (const platform::FatalError&) {
    }
    return 0;
}

/*
 * Finds the root directory of the tree and maps DOS paths into it. A path is first split into
 * checked parts, then followed from the root one directory at a time, matching names without
 * regard to case. Mapping creates nothing, and its result may name a file that does not exist.
 */
#include "platform/zelmar_root.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace zelmar::platform {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The entry of dir whose name equals name ignoring case; an exact match wins.
std::optional<std::string> find_entry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return name;
    const std::string wanted = lower(name);
    std::optional<std::string> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Of several names differing only in case the smallest in byte order wins, so the choice
        // does not depend on the order of the listing: "DATA" comes before "Data".
        if (lower(entry) == wanted && (!found || entry < *found)) found = entry;
    }
    return found;
}

}  // namespace

fs::path resolve_zelmar_root(const std::optional<std::string>& root_option) {
    // The first source that is set and not empty decides; whether the directory exists is not
    // checked.
    if (root_option && !root_option->empty()) return fs::path(*root_option);
    if (const char* env = std::getenv("ZELMAR_ROOT"); env && *env) return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zelmar";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "zelmar";
}

std::optional<std::vector<std::string>> split_dos_path(std::string_view dos_path) {
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&]() {
        parts.push_back(current);
        current.clear();
    };
    std::string_view p = dos_path;
    // The drive letter is dropped unseen, so C: and D: lead to the same tree.
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p.remove_prefix(2);
    for (char c : p) {
        if (c == '\\' || c == '/') flush();
        else current.push_back(c);
    }
    flush();
    // A leading separator gives an empty first part.
    if (!parts.empty() && parts.front().empty()) parts.erase(parts.begin());
    // "C:\ZELMAR\DATA\A.TXT" is now DATA and A.TXT. The root's own name is optional, and a path
    // naming nothing beyond it is refused below.
    if (!parts.empty() && lower(parts.front()) == "zelmar") parts.erase(parts.begin());
    if (parts.empty()) return std::nullopt;
    for (const auto& part : parts) {
        // An empty part comes from a doubled or trailing separator. Refusing ".." keeps a path
        // from climbing above the root by name.
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        if (part.find('\0') != std::string::npos) return std::nullopt;
    }
    return parts;
}

std::optional<fs::path> map_dos_path(const fs::path& root, std::string_view dos_path) {
    const auto parts = split_dos_path(dos_path);
    if (!parts) return std::nullopt;
    fs::path path = root;
    bool exists = true;
    for (const auto& part : *parts) {
        std::optional<std::string> entry;
        if (exists) entry = find_entry(path, part);
        // Once a part is missing, nothing below it can exist, so the rest is lowered without a
        // lookup. With only "Data" present, "DATA\NEW\X.TXT" becomes Data/new/x.txt.
        if (!entry) {
            exists = false;
            entry = lower(part);
        }
        path /= *entry;
    }
    return path;
}

}  // namespace zelmar::platform

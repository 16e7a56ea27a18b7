#include "data/shipped_tables.hpp"

#include <system_error>

namespace zelmar::data {

namespace fs = std::filesystem;

fs::path shipped_tables_dir(const fs::path& program) {
    const fs::path bin = program.parent_path();
    // Relative to the folder of the binaries, as the install lays them out.
    const fs::path installed = (bin / ZELMAR_SHIPPED_FROM_BINDIR).lexically_normal();
    const fs::path build_folder = bin / "data";
    std::error_code ec;
    if (fs::is_directory(installed, ec)) return installed;
    if (fs::is_directory(build_folder, ec)) return build_folder;
    return installed;
}

fs::path own_shipped_tables_dir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the tables are looked for from the working folder: --shipped says where.
    return shipped_tables_dir(ec ? fs::path("zelmar3-data") : self);
}

}  // namespace zelmar::data

#include "platform/printer.hpp"

#include <cstdio>
#include <string>
#include <system_error>

namespace zelmar::platform {

int Printer::append(std::string_view bytes) {
    return files_.guard("printer", [&]() -> int {
        std::error_code ec;
        std::filesystem::create_directories(spool_.parent_path(), ec);
        std::FILE* f = std::fopen(spool_.c_str(), "ab");
        if (!f) return err::kNotReady;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        const bool closed = std::fclose(f) == 0;
        return ok && closed ? 0 : err::kNotReady;
    });
}

int Printer::print_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return append(line);
}

int Printer::print_screen(const Console& console) {
    std::string page;
    for (int r = 1; r <= console.rows(); ++r) {
        page += console.row_text(r);
        page += "\r\n";
    }
    return append(page);
}

int Printer::print_picture(const Canvas& canvas) {
    return files_.guard("printer", [&]() -> int {
        std::error_code ec;
        const auto dir = spool_.parent_path();
        std::filesystem::create_directories(dir, ec);
        for (int n = 1; n <= 9999; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "screen-%04d.png", n);
            if (std::filesystem::exists(dir / name, ec)) continue;
            return write_png(dir / name, canvas) ? 0 : err::kNotReady;
        }
        return err::kNotReady;
    });
}

}  // namespace zelmar::platform

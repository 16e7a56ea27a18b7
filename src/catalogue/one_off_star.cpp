#include "catalogue/one_off_star.hpp"

#include <algorithm>

namespace zelmar::catalogue {

std::string one_off_star_name(platform::Files& files) {
    platform::RecordFile file;
    if (files.open_record_file("\\zelmar\\starcats\\special.dat", kOneOffRecordLength, file) != 0)
        return std::string(10, ' ');
    std::string record;
    file.read(1, record);
    std::string name = record.substr(14, 10);
    // A record past the end of the file reads as zero bytes: show them as blanks.
    std::replace(name.begin(), name.end(), '\0', ' ');
    return name;
}

}  // namespace zelmar::catalogue

#pragma once
// Pluto's 43 periodic terms: the table shipped in data/pluto-periodic-terms.txt, and the
// file "\zelmar\planets\pluto.dat" the program reads them from.
//
// pluto.dat is read as a stream of numbers separated by commas, blanks or line ends, nine
// to a term: J, S and P multipliers; longitude sin and cos, latitude sin and cos (0.000001
// degree); radius sin and cos (0.0000001 AU). We write one term a line, the numbers
// separated by commas, CR LF line ends, and nothing else: any other text in the stream
// would be read as numbers and shift every term after it.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace zelmar::data {

inline constexpr int kPlutoTermCount = 43;

struct PlutoTerm {
    std::array<long, 9> values;  // j_mult, s_mult, p_mult, lon_sin, lon_cos, lat_sin, lat_cos, rad_sin, rad_cos
};

// Reads the shipped table: lines starting with "#" and blank lines are comments, every
// other line is one term of nine whole numbers. Throws unless there are exactly 43 terms.
std::vector<PlutoTerm> read_pluto_table(const std::filesystem::path& path);

// The published terms go with arguments J, S, P counted from J2000 in the J2000 equinox; the
// program's arguments count from 1900 and stand 0.7043, 0.7062 and 0.52 degrees behind them
// (the same rates). Each term's sine and cosine are turned by its multiples of those offsets,
// so that the program's arguments give the published sums.
std::vector<PlutoTerm> refer_to_program_arguments(const std::vector<PlutoTerm>& published);

// The bytes of pluto.dat.
std::string format_pluto_file(const std::vector<PlutoTerm>& terms);

}  // namespace zelmar::data

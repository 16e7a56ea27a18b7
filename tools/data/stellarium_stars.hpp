#pragma once
// The star catalogues of stellarium-data (stars_N_TvM_L.cat): a header, a star count for
// each triangle of a subdivided icosahedron, then the records triangle by triangle. Type 0
// records (28 bytes) carry Hipparcos stars with 31-bit offsets from the triangle's centre;
// type 1 records (10 bytes, an 80-bit field) carry Tycho-2 stars with 20-bit offsets.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelmar::data {

using Vec3 = std::array<double, 3>;

// One star as the catalogue gives it: the direction is for equinox J2000 and, for most
// stars, epoch J2000 (some Hipparcos entries still carry their J1991.25 position; see
// star_epoch.hpp).
struct StellariumStar {
    double ra_rad = 0;          // right ascension, radians, 0 <= ra < 2 pi
    double dec_rad = 0;         // declination, radians
    double pm_ra_mas = 0;       // proper motion in RA times cos(dec), mas per year
    double pm_dec_mas = 0;      // proper motion in Dec, mas per year
    double v_mag = 0;           // V, the centre of the catalogue's 0.05-magnitude bin
    double b_v = 0;             // colour index B-V
    long hip = 0;               // Hipparcos number, 0 when none (type 1 records)
    int component = 0;          // Hipparcos component index (0 single, 1 A, 2 B, ...)
    int spectral_index = 0;     // line of the spectral-type list, 0 unknown (type 0 only)
    int catalogue = 0;          // which of the four files (0 ... 3)
    long record = 0;            // position of the record in its file, from 0
};

struct StellariumHeader {
    std::uint32_t type = 0;     // 0: Hipparcos records, 1: Tycho-2 records
    std::uint32_t level = 0;    // subdivision level of the icosahedron
    std::int32_t mag_min = 0;   // millimagnitudes
    std::uint32_t mag_range = 0;
    std::uint32_t mag_steps = 0;
};

// The frame of one triangle: its centre and the two tangent axes the offsets run along.
struct TriangleFrame {
    Vec3 centre{};
    Vec3 axis0{};  // towards the east: norm(z x centre)
    Vec3 axis1{};  // towards the north: centre x axis0
};

// The 20 * 4^level triangle frames in the catalogues' order.
std::vector<TriangleFrame> triangle_frames(int level);

// The largest tangent-plane offset (as a fraction of the unit sphere) of any corner from
// its triangle's centre at this level: 0.763932 at level 0, halving with each level.
double triangle_scale(int level);

constexpr std::uint32_t kStellariumMagic = 0x835F040A;
constexpr std::size_t kType0RecordBytes = 28;
constexpr std::size_t kType1RecordBytes = 10;

// Decodes one record of the given type lying in the triangle `frame`; `offset_scale` is
// triangle_scale(level) / (2^31 - 1) for type 0 and / (2^19 - 1) for type 1.
StellariumStar decode_stellarium_record(const unsigned char* record, const StellariumHeader& header,
                                        const TriangleFrame& frame, double offset_scale);

// Reads a whole catalogue file; `catalogue` is stored in every star. Throws on a file that
// is not a star catalogue.
std::vector<StellariumStar> read_stellarium_catalogue(const std::filesystem::path& path, int catalogue);

// The files stars_0 ... stars_3 of a stellarium star directory, in that order, or the
// missing name when one of them is not there.
struct StellariumFiles {
    std::vector<std::filesystem::path> catalogues;
    std::filesystem::path spectral_types;   // stars_hip_sp_*.cat: one spectral type a line
    std::filesystem::path component_ids;    // stars_hip_cids_*.cat: one component letter a line
    std::filesystem::path missing;          // empty when everything was found
};
StellariumFiles find_stellarium_files(const std::filesystem::path& directory);

// A text list of the catalogues (spectral types, component letters): line n is entry n.
std::vector<std::string> read_line_list(const std::filesystem::path& path);

}  // namespace zelmar::data

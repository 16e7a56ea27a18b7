// Step "special-star": \zelmar\starcats\special.dat.
#include "data/one_off_star.hpp"

#include <cmath>
#include <stdexcept>

#include "data/builder.hpp"

namespace zelmar::data {

namespace {

constexpr long kProperMotionOffset = 17928;  // stored motion = 100 * B_hi + B_lo - 17928

unsigned char byte_of(long value, const char* what) {
    if (value < 0 || value > 255) throw std::out_of_range(std::string("one-off star: ") + what + " out of range");
    return static_cast<unsigned char>(value);
}

// A proper motion in its stored units as the two bytes 100 * hi + lo.
void put_motion(unsigned char* bytes, double units, const char* what) {
    const long e = std::lround(units) + kProperMotionOffset;
    bytes[0] = byte_of(e / 100, what);
    bytes[1] = byte_of(e % 100, what);
}

}  // namespace

std::array<unsigned char, kOneOffRecordLength> encode_one_off_star(const StarPlace& star) {
    std::array<unsigned char, kOneOffRecordLength> r{};
    long ms = std::lround(star.ra_hours * 3600000.0);
    if (ms == 24L * 3600000) ms = 0;
    if (ms < 0 || ms > 24L * 3600000) throw std::out_of_range("one-off star: right ascension out of range");
    r[0] = byte_of(ms / 3600000, "hours");
    r[1] = byte_of(ms / 60000 % 60, "minutes");
    r[2] = byte_of(ms % 60000 / 256, "seconds");
    r[3] = byte_of(ms % 60000 % 256, "seconds");
    put_motion(&r[4], star.pm_ra_s_per_yr * 10000.0, "proper motion in right ascension");

    const long cs = std::lround(std::fabs(star.dec_deg) * 360000.0);  // hundredths of arc seconds
    const long degrees = cs / 360000;
    const bool south = star.dec_deg < 0 && cs > 0;
    r[6] = byte_of(south ? 127 - degrees : 128 + degrees, "declination");
    r[7] = byte_of(cs / 6000 % 60, "minutes of declination");
    r[8] = byte_of(cs / 100 % 60 + 128, "seconds of declination");
    r[9] = byte_of(cs % 100 + 128, "hundredths of declination");
    put_motion(&r[10], star.pm_dec_as_per_yr * 1000.0, "proper motion in declination");
    r[12] = byte_of(std::lround(star.magnitude * 10.0) + 100, "magnitude");
    r[13] = star.spectral;
    std::string name = star.name.substr(0, 10);
    name.resize(10, ' ');
    for (size_t k = 0; k < 10; ++k) r[14 + k] = static_cast<unsigned char>(name[k]);
    return r;
}

StarPlace default_one_off_star() {
    // Hipparcos, new reduction: 10h 08m 22.311s, +11 58' 01.95" (J2000.0), mu_alpha cos(delta)
    // -248.73 and mu_delta +5.59 milli-arc seconds a year, V 1.40, spectral type B8 IV.
    StarPlace regulus;
    regulus.ra_hours = 10 + 8 / 60.0 + 22.311 / 3600.0;
    regulus.dec_deg = 11 + 58 / 60.0 + 1.95 / 3600.0;
    const double cos_dec = std::cos(regulus.dec_deg / 57.29577951308238);
    regulus.pm_ra_s_per_yr = -0.24873 / cos_dec / 15.0;  // arc seconds of a great circle -> seconds of time
    regulus.pm_dec_as_per_yr = 0.00559;
    regulus.magnitude = 1.40;
    regulus.name = "Regulus";
    return regulus;
}

namespace {

StepReport build_special_star(const BuildContext& ctx) {
    StepReport report;
    const std::filesystem::path target = ctx.root / "starcats" / "special.dat";
    if (std::filesystem::exists(target) && !ctx.force) {
        report.lines.push_back("kept the existing " + target.string() + " (--force rebuilds it)");
        return report;
    }
    const StarPlace star = default_one_off_star();
    const auto record = encode_one_off_star(star);
    write_file_atomically(target, std::string(reinterpret_cast<const char*>(record.data()), record.size()));
    report.lines.push_back(target.string() + ": the one-off star " + star.name);
    return report;
}

}  // namespace

ZELMAR_DATA_STEP("special-star", 34, build_special_star);

}  // namespace zelmar::data

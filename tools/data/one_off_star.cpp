// Step "special-star": \zelmar\starcats\special.dat.
#include "data/one_off_star.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/builder.hpp"
#include "data/ppm_record.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::data {

namespace {

// A value in the units of its bytes, or out_of_range naming it.
long checked(long value, long lowest, long highest, const char* what) {
    if (value < lowest || value > highest) throw std::out_of_range(std::string("one-off star: ") + what + " out of range");
    return value;
}

}  // namespace

std::array<unsigned char, kOneOffRecordLength> encode_one_off_star(const StarPlace& star) {
    // The star is packed as every catalogue star is; only the range checks are the one-off's.
    long ms = std::lround(star.ra_hours * 3600000.0);
    if (ms == 24L * 3600000) ms = 0;
    PpmStar packed;
    packed.ra_ms = checked(ms, 0, 24L * 3600000 - 1, "right ascension");
    const long cs = std::lround(std::fabs(star.dec_deg) * 360000.0);  // hundredths of arc seconds
    checked(cs / 360000, 0, 90, "declination");
    packed.dec_centi = star.dec_deg < 0 ? -cs : cs;
    packed.pm_ra = static_cast<int>(checked(std::lround(star.pm_ra_s_per_yr * 10000.0), kPpmMotionMin, kPpmMotionMax,
                                            "proper motion in right ascension"));
    packed.pm_dec = static_cast<int>(checked(std::lround(star.pm_dec_as_per_yr * 1000.0), kPpmMotionMin, kPpmMotionMax,
                                             "proper motion in declination"));
    packed.magnitude_code = static_cast<int>(checked(std::lround(star.magnitude * 10.0) + 100, 0, 255, "magnitude"));
    packed.spectral = star.spectral;
    const PpmRecord bytes = encode_ppm_record(packed);
    std::array<unsigned char, kOneOffRecordLength> r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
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
    const double cos_dec = std::cos(regulus.dec_deg / time::kDegreesPerRadian);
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

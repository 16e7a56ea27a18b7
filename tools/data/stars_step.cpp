// The "stars" step: \zelmar\starcats\ppm*.dat and .inx, the PPM-style zone files, and
// ppmxref.txt, from the star catalogues of stellarium-data (to V 10.5), with the J2000
// positions of kstars-data's stars.dat for the stars the catalogues give at 1991.25.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "data/builder.hpp"
#include "data/kstars_stars.hpp"
#include "data/ppm_zone_file.hpp"
#include "data/star_epoch.hpp"
#include "data/star_xref.hpp"
#include "data/star_zones.hpp"
#include "data/stellarium_stars.hpp"

namespace zelmar::data {
namespace {

const char* const kStellariumStarsDir = "/usr/share/stellarium/stars/default";
const char* const kKstarsStarsFile = "/usr/share/kstars/stars.dat";
const char* const kXrefName = "ppmxref.txt";
// Compared with the catalogue index a star was read under, which decides whether it may go to a
// supplement zone.
constexpr int kFaintTychoCatalogue = 3;  // stars_3: the Tycho-2 stars of V 9 to 10.5

// ctx.inputs "stellarium-stars" (a directory) and "kstars-stars" (a file) point the step at
// other copies of the same formats; the packages' places otherwise.
std::filesystem::path input(const BuildContext& ctx, const std::string& key, const char* fallback) {
    const auto it = ctx.inputs.find(key);
    return it != ctx.inputs.end() ? it->second : std::filesystem::path(fallback);
}

// Byte 14 of a record: the letter of the spectral class from the Hipparcos spectral type,
// or one estimated from B-V for the stars without one.
unsigned char spectral_letter(const StellariumStar& s, const std::vector<std::string>& types) {
    // Takes the first capital, so a lower-case prefix is passed over: "sdF8" gives F. Index 0, an
    // index past the list or a type without a capital falls through to the colour.
    if (s.spectral_index > 0 && static_cast<std::size_t>(s.spectral_index) < types.size())
        for (char c : types[static_cast<std::size_t>(s.spectral_index)])
            if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c);
    // The bounds ascend and the first one above B-V wins: 0.65 is not below 0.58 but is below
    // 0.81, so it gives G. From 1.4 up no bound fits and the star is M.
    const struct { double below; char letter; } classes[] = {
        {0.0, 'B'}, {0.3, 'A'}, {0.58, 'F'}, {0.81, 'G'}, {1.4, 'K'}};
    for (const auto& c : classes)
        if (s.b_v < c.below) return static_cast<unsigned char>(c.letter);
    return 'M';
}

// Blank means the star has no component. A component whose letter the list does not supply becomes
// '?', so it still differs from a single star.
char component_letter(int component, const std::vector<std::string>& ids) {
    if (component <= 0) return ' ';
    if (static_cast<std::size_t>(component) < ids.size() && !ids[static_cast<std::size_t>(component)].empty())
        return ids[static_cast<std::size_t>(component)][0];
    return '?';
}

// The tree's files are named in lower case, as every file the builder creates: ppm-00n.dat.
std::string file_base(const std::string& zone_name) {
    std::string base = zone_name;
    // tolower is undefined for negative char values, hence the detour through unsigned char.
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

// Must name the same files the build writes below, since their existence decides whether the step
// has anything to do.
std::vector<std::filesystem::path> output_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (ZoneRole role : {ZoneRole::main, ZoneRole::bright, ZoneRole::supplement})
        for (const auto& name : zone_names(role)) {
            files.push_back(dir / (file_base(name) + ".dat"));
            files.push_back(dir / (file_base(name) + ".inx"));
        }
    files.push_back(dir / kXrefName);
    return files;
}

// Runs in a fixed order: read all sources, correct positions, convert to records, plan the zones,
// write. The vectors source, corrected and stars share one index, which the zone placements also
// use, so none of them may be reordered or filtered alone.
StepReport build_star_catalogue(const BuildContext& ctx) {
    StepReport report;
    const std::filesystem::path out_dir = ctx.root / "starcats";
    const auto outputs = output_files(out_dir);
    bool all_there = true;
    for (const auto& f : outputs) all_there = all_there && std::filesystem::exists(f);
    // One absent file is enough to go through the whole build again.
    if (all_there && !ctx.force) {
        report.lines.push_back("starcats: kept the existing zone files (--force rebuilds them)");
        return report;
    }

    const std::filesystem::path stars_dir = input(ctx, "stellarium-stars", kStellariumStarsDir);
    const std::filesystem::path reference_file = input(ctx, "kstars-stars", kKstarsStarsFile);
    const StellariumFiles files = find_stellarium_files(stars_dir);
    // Both packages are checked before any catalogue is read, so a missing source ends the step
    // with nothing written.
    if (!files.missing.empty()) throw MissingSource(files.missing, "stellarium-data");
    if (!std::filesystem::exists(reference_file)) throw MissingSource(reference_file, "kstars-data");

    std::vector<StellariumStar> source;
    {
        Progress progress(ctx, "reading star catalogues", 4);
        for (int i = 0; i < 4; ++i) {
            auto part = read_stellarium_catalogue(files.catalogues[static_cast<std::size_t>(i)], i);
            // Appended in catalogue order, 0 to 3, each star keeping its catalogue and record for
            // the final sort key.
            source.insert(source.end(), part.begin(), part.end());
            progress.advance(i + 1);
        }
        progress.finish();
    }
    const auto spectral_types = read_line_list(files.spectral_types);
    const auto component_ids = read_line_list(files.component_ids);

    std::vector<bool> corrected;
    // Has to come before the conversion below, which takes the position from source; a later
    // correction would not reach the records.
    const EpochCheck epoch = bring_to_j2000(source, read_kstars_stars(reference_file), corrected);

    std::vector<CatalogueStar> stars;
    stars.reserve(source.size());
    long clamped = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const StellariumStar& s = source[i];
        const PpmConversion c = ppm_star_from(s.ra_rad, s.dec_rad, s.pm_ra_mas, s.pm_dec_mas, s.v_mag,
                                              spectral_letter(s, spectral_types));
        clamped += c.clamped;
        CatalogueStar star;
        star.ppm = c.star;
        star.hip = s.hip;
        star.component = component_letter(s.component, component_ids);
        star.faint_tycho = s.catalogue == kFaintTychoCatalogue;
        star.position_from_reference = corrected[i];
        star.catalogue = s.catalogue;
        star.record = s.record;
        stars.push_back(star);
    }
    // Throws when a zone is empty or a number range overflows. Planning before the directory is
    // created means such a failure leaves the output untouched.
    const std::vector<PlannedZone> zones = plan_zones(stars);

    std::filesystem::create_directories(out_dir);
    auto write = [&](const std::filesystem::path& path, const std::string& bytes) {
        // Without force, files already there are kept and just the gaps are filled. The new files
        // agree with the kept ones as long as the sources are unchanged, because the numbering is
        // then the same.
        if (ctx.force || !std::filesystem::exists(path)) write_file_atomically(path, bytes);
    };
    std::string xref = xref_heading();
    // Indexed by ZoneRole: main, bright, supplement.
    long counts[3] = {0, 0, 0};
    {
        Progress progress(ctx, "writing star zones", static_cast<long>(zones.size()));
        long done = 0;
        for (const PlannedZone& zone : zones) {
            std::vector<PpmRecord> records;
            std::vector<long> ra_ms;
            records.reserve(zone.stars.size());
            ra_ms.reserve(zone.stars.size());
            for (const ZonePlacement& p : zone.stars) {
                // A copy, because a bright star is written twice from the same entry: with the
                // skip flag in ppm400 and without it in its own zone.
                PpmStar ppm = stars[p.star].ppm;
                ppm.skip = zone.role == ZoneRole::bright;
                records.push_back(encode_ppm_record(ppm));
                // Collected in step with records, so positions in the index refer to the same
                // order as the data file.
                ra_ms.push_back(ppm.ra_ms);
                xref += xref_line(zone, p, stars[p.star]);
            }
            write(out_dir / (file_base(zone.name) + ".dat"), zone_data_bytes(zone.first_number, records));
            write(out_dir / (file_base(zone.name) + ".inx"), zone_index_text(build_zone_index(ra_ms)));
            counts[static_cast<int>(zone.role)] += static_cast<long>(zone.stars.size());
            report.lines.push_back(zone.name + ": " + std::to_string(zone.stars.size()) + " stars, PPM " +
                                   std::to_string(zone.first_number) + " to " +
                                   std::to_string(zone.first_number + static_cast<long>(zone.stars.size()) - 1));
            progress.advance(++done);
        }
        progress.finish();
    }
    // Written after all the zones. An interrupted run therefore lacks at least this file, unless
    // it was there before, and the next run does not take the set for complete.
    write(out_dir / kXrefName, xref);

    // The total leaves out counts[1], since the ppm400 stars are already counted in their own
    // zones.
    report.lines.push_back("starcats: " + std::to_string(counts[0] + counts[2]) + " stars to V 10.5 (main zones " +
                           std::to_string(counts[0]) + ", supplement zones " + std::to_string(counts[2]) +
                           "), ppm400 repeats " + std::to_string(counts[1]) + " of V 6.0 and brighter, all skipped");
    report.lines.push_back("J2000 check against stars.dat: " + std::to_string(epoch.checked) + " stars to V 9.6, " +
                           std::to_string(epoch.matched) + " found as they are, " + std::to_string(epoch.corrected) +
                           " moved from their 1991.25 place to J2000");
    if (clamped)
        report.lines.push_back(std::to_string(clamped) + " proper motions clamped to the record's range");
    report.lines.push_back("cross-reference: starcats/" + std::string(kXrefName));
    return report;
}

}  // namespace

// The build function sits in an unnamed namespace, so other sources cannot call it by name; this
// registration makes it available as the step "stars".
ZELMAR_DATA_STEP("stars", 20, build_star_catalogue);

}  // namespace zelmar::data

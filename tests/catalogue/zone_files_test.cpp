/*
 * Checks how star catalogue zones are named, decoded and read, using zone files the tests write
 * themselves. The name tests need no files: a table of declinations fixes the zone limits, and the
 * zone list of a band is compared with a slow walk over it. Byte cases fix the record decoder and
 * hold its position-only form to the same results. The TinyZone fixture then writes a .dat file (a
 * 14-byte header as record 1, stars from record 2) and an .inx index under a temporary root, and
 * reads them back through platform::Files, both directly and through ZoneCache. Missing and
 * damaged files must be told apart from good ones and their fault put into words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "catalogue/zone_cache.hpp"
#include "catalogue/zone_files.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue {
namespace {

constexpr double kDegreesPerRadian = time::kDegreesPerRadian;

TEST(ZoneNames, DeclinationTable) {
    const struct {
        double dec;
        const char* primary;
        const char* supplement;
    } cases[] = {
        {0, "ppm-00N", ""},
        {9.99, "ppm00", "ppm700"},
        {10, "ppm10", ""},
        {-2.2, "ppm-00S", "ppm7-00"},
        {-2.19, "ppm-00N", "ppm7-00"},
        {-10, "ppm-10", "ppm7-10"},
        {5, "ppm00", "ppm700"},
        {23.5, "ppm20", ""},
        {-23.5, "ppm-20", "ppm7-20"},
        {-5, "ppm-00S", "ppm7-00"},
        {-85, "ppm-80", "ppm7-80"},
        {89.9, "ppm80", ""},
        {-89.9, "ppm-80", "ppm7-80"},
        // A window that reaches past a pole keeps to the polar zones that exist.
        {90.6, "ppm80", ""},
        {-90.6, "ppm-80", "ppm7-80"},
    };
    for (const auto& c : cases) {
        // A zone name is a full DOS path without its ending; the readers tested below put .dat or
        // .inx after it.
        EXPECT_EQ(primary_zone_name(c.dec), std::string("\\zelmar\\starcats\\") + c.primary) << c.dec;
        const std::string supplement = supplement_zone_name(c.dec);
        // An empty entry means there is no supplement at this declination. The result must then be
        // wholly empty, not the folder with nothing after it, since callers test for it with
        // empty().
        if (*c.supplement) {
            EXPECT_EQ(supplement, std::string("\\zelmar\\starcats\\") + c.supplement) << c.dec;
        } else {
            EXPECT_EQ(supplement, "") << c.dec;
        }
    }
}

// The zones of a band are every zone named at any of its 0.1-degree steps, each once, the
// main zones first: across every boundary, wide and narrow bands, both signs, past a pole.
TEST(ZoneNames, ABandListsEveryZoneItsStepsMeetOnce) {
    // The start past the pole and the step of 0.37 let band edges fall at uneven places, so that a
    // zone limit is met now by the low end, now by the high end, and now inside the band.
    for (double low = -91.05; low < 91; low += 0.37)
        for (double width : {0.0, 0.05, 0.7, 2.3, 11.9, 31.4}) {
            std::vector<std::string> primaries, supplements;
            // Keeps the order in which zones are first met and drops repeats and the empty name of
            // a missing supplement. The order matters, because the lists are compared element by
            // element.
            auto add = [](std::vector<std::string>& list, const std::string& zone) {
                if (!zone.empty() && std::find(list.begin(), list.end(), zone) == list.end()) list.push_back(zone);
            };
            for (double dec = low;; dec += 0.1) {
                // The last step is cut back to the upper edge itself, so a zone that begins just
                // there is not stepped over. With a width of 0.05 the places tried are low and low
                // + 0.05; with a width of 0 the loop ends after low alone.
                const double at = std::min(dec, low + width);
                add(primaries, primary_zone_name(at));
                add(supplements, supplement_zone_name(at));
                if (at >= low + width) break;
            }
            // Main and supplement zones are gathered apart and joined only now, because a walk
            // that mixed them would put a supplement before a later main zone.
            primaries.insert(primaries.end(), supplements.begin(), supplements.end());
            EXPECT_EQ(zones_between(low, low + width), primaries) << low << " + " << width;
        }
}

// Builds a record from readable numbers. Places not given stay zero, and each value is cut to one
// byte, so values belong in 0 to 255 and there may be no more of them than StarBytes holds.
StarBytes bytes(std::initializer_list<int> values) {
    StarBytes b{};
    size_t i = 0;
    for (int v : values) b[i++] = static_cast<unsigned char>(v);
    return b;
}

// The expected values are spelled out as sums so that each can be followed to its bytes. In the
// milliseconds row 221 * 256 + 213 = 56789, which is the 56.789 seconds expected. South of the
// equator the degrees count down from 127, as 104 for -23 and 127 for -0 show; this is how -0 30
// keeps its sign although its degrees are zero.
TEST(DecodeStar, ByteCases) {
    const struct {
        const char* what;
        StarBytes b;
        double ra_hours, dec_deg;
        int pm_ra, pm_dec;
        float magnitude;
        bool skip;
    } cases[] = {
        {"skip flag on the hours", bytes({133, 0, 0, 0, 179, 28, 128, 0, 128, 128, 179, 28, 100, 0}), 5, 0, 0, 0, 0, true},
        {"zero declination", bytes({0, 0, 0, 0, 179, 28, 128, 0, 128, 128, 179, 28, 100, 0}), 0, 0, 0, 0, 0, false},
        {"RA with milliseconds, north", bytes({12, 34, 221, 213, 179, 40, 151, 15, 158, 178, 179, 16, 165, 7}),
         12 + 34 / 60.0 + 56.789 / 3600, 23 + 15 / 60.0 + 30.5 / 3600, 12, -12, 6.5f, false},
        {"-23 15 is B7 104", bytes({1, 2, 0, 0, 179, 28, 104, 15, 128, 128, 179, 28, 100, 0}),
         1 + 2 / 60.0, -(23 + 15 / 60.0), 0, 0, 0, false},
        {"-0 30 is B7 127", bytes({0, 0, 0, 0, 179, 28, 127, 30, 128, 128, 179, 28, 100, 0}), 0, -0.5, 0, 0, 0, false},
        {"southern seconds", bytes({0, 0, 0, 0, 179, 28, 117, 5, 140, 178, 179, 28, 100, 0}),
         0, -(10 + 5 / 60.0 + 12.5 / 3600), 0, 0, 0, false},
        {"proper motions at the byte limits", bytes({0, 0, 0, 0, 0, 0, 128, 0, 128, 128, 255, 255, 0, 0}),
         0, 0, -17928, 25500 + 255 - 17928, -10, false},
        {"minutes bit 7 ignored", bytes({128 + 23, 128 + 59, 234, 95, 179, 28, 128 + 89, 128 + 59, 187, 227, 179, 28, 255, 0}),
         23 + 59 / 60.0 + 59.999 / 3600, 89 + 59 / 60.0 + 59.99 / 3600, 0, 0, 15.5f, true},
    };
    for (const auto& c : cases) {
        const StarRecord s = decode_star(c.b);
        // Right ascension is written in hours, hence the factor 15 to degrees before the change to
        // radians. The tolerance allows for rounding in the last places only, as the sums here
        // need not be built in the decoder's order.
        EXPECT_NEAR(s.ra_rad, c.ra_hours * 15 / kDegreesPerRadian, 1e-15) << c.what;
        EXPECT_NEAR(s.dec_rad, c.dec_deg / kDegreesPerRadian, 1e-15) << c.what;
        EXPECT_EQ(s.pm_ra, c.pm_ra) << c.what;
        EXPECT_EQ(s.pm_dec, c.pm_dec) << c.what;
        EXPECT_FLOAT_EQ(s.magnitude, c.magnitude) << c.what;
        EXPECT_EQ(s.skip, c.skip) << c.what;
        // The place a search tests every record with is exactly that of the whole record.
        const StarPosition at = decode_star_position(c.b.data());
        EXPECT_EQ(at.ra_rad, s.ra_rad) << c.what;
        EXPECT_EQ(at.dec_rad, s.dec_rad) << c.what;
        EXPECT_EQ(at.skip, s.skip) << c.what;
    }
    // The table accepts anything within 1e-15 of zero; here the comparison is exact, so a residue
    // left by adding and subtracting parts would fail.
    EXPECT_EQ(decode_star(bytes({0, 0, 0, 0, 179, 28, 128, 0, 128, 128, 179, 28, 100, 0})).dec_rad, 0.0)
        << "a zero declination decodes to exactly 0";
}

// A zone written by the test: a header, stars at whole hours of RA, an index over them.
class TinyZone : public ::testing::Test {
protected:
    // An ofstream does not create folders, so without this step write() would leave no file and
    // say nothing about it.
    void SetUp() override { std::filesystem::create_directories(dir.path() / "starcats"); }

    // Binary mode keeps the record bytes and the \r\n of the index as given. The temporary stream
    // replaces an earlier file and is closed at the end of the statement, so a reader opened next
    // sees the whole contents.
    void write(const std::string& file, const std::string& contents) {
        std::ofstream(dir.path() / "starcats" / file, std::ios::binary) << contents;
    }
    // One record at a whole hour and a whole degree. Adding 128 is right for zero and northern
    // degrees only: -5 would give 123, which decodes as -4. Hours stay below 24, as 128 and more
    // in that byte sets the skip flag.
    static std::string star(int hours, int dec_deg) {
        const StarBytes b = bytes({hours, 0, 0, 0, 179, 28, dec_deg + 128, 0, 128, 128, 179, 28, 150, 0});
        // Built from the iterator range because the record holds zero bytes, at which a C string
        // would end.
        return std::string(b.begin(), b.end());
    }
    // Stars at 0h, 6h, 12h, 18h (RA 0, 90, 180, 270 degrees) in records 2..5.
    std::string four_stars() { return star(0, 3) + star(6, 4) + star(12, 5) + star(18, 6); }
    // Writes the given lines and then end as the last one. Each line is six characters and \r\n, 8
    // bytes in all, for numbers of up to six digits; tests that damage a line rely on this to find
    // its place.
    static std::string index_for(const std::vector<long>& first_at_degree, long end) {
        std::string text;
        for (long v : first_at_degree) {
            char line[16];
            std::snprintf(line, sizeof line, "%6ld\r\n", v);
            text += line;
        }
        char line[16];
        std::snprintf(line, sizeof line, "%6ld\r\n", end);
        return text + line;
    }
    std::string standard_index() {
        std::vector<long> lines;
        for (int k = 1; k <= 360; ++k) {
            const int deg = k - 1;  // first star whose RA is at least deg
            lines.push_back(deg == 0 ? 2 : deg <= 90 ? 3 : deg <= 180 ? 4 : deg <= 270 ? 5 : 6);
        }
        return index_for(lines, 5);
    }

    // Declared before files, which is built from its path; members are initialised in this order.
    test_support::TempDir dir;
    platform::Files files{dir.path()};
};

TEST_F(TinyZone, IndexAndHeader) {
    // The header text is 14 characters, the length of one star record, so that the stars start
    // exactly at record 2. A shorter or longer one would shift every star.
    write("ppm00.dat", std::string("174650,1000   ") + four_stars());
    write("ppm00.inx", standard_index());
    const std::string zone = "\\zelmar\\starcats\\ppm00";
    EXPECT_EQ(read_zone_header(files, zone), 174650);
    EXPECT_EQ(read_zone_index(files, zone, 1), 2);
    EXPECT_EQ(read_zone_index(files, zone, 91), 3);
    EXPECT_EQ(read_zone_index(files, zone, 92), 4);
    EXPECT_EQ(read_zone_index(files, zone, 361), 5);

    const auto run = read_star_run(files, zone, 0, 5);  // a first of 0 reads from record 1
    // The header takes up run[0], so run[i] is record i + 1. The header's number belongs to record
    // 2, and record 5 is therefore 174650 + 3.
    ASSERT_EQ(run.size(), 5u);
    EXPECT_EQ(run[1].number, 174650);
    EXPECT_EQ(run[4].number, 174653);
    EXPECT_NEAR(run[3].ra_rad * kDegreesPerRadian, 180, 1e-12);
    EXPECT_NEAR(run[4].dec_rad * kDegreesPerRadian, 6, 1e-12);
}

TEST_F(TinyZone, HeaderWithBlanksAndCaseOfNames) {
    // The file is named in capitals and asked for in small letters, and blanks take the place of
    // the comma after the number.
    write("PPM-00N.DAT", std::string("   181732   7 ") + four_stars());
    EXPECT_EQ(read_zone_header(files, "\\zelmar\\starcats\\ppm-00N"), 181732);
}

TEST_F(TinyZone, MissingOrShortIndexHoldsNoStars) {
    write("ppm10.dat", std::string("143034,1      ") + four_stars());
    // Missing: every line reads 0, and no catalogue file is made.
    const ZoneIndex missing = load_zone_index(files, "\\zelmar\\starcats\\ppm10");
    EXPECT_FALSE(missing.complete);
    EXPECT_EQ(missing.fault, "is missing");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "starcats" / "ppm10.inx"));
    for (int k = 1; k <= 361; ++k) EXPECT_EQ(missing.line(k), 0) << k;

    write("ppm20.inx", index_for({2, 3, 4}, 5));
    const ZoneIndex shorter = load_zone_index(files, "\\zelmar\\starcats\\ppm20");
    EXPECT_FALSE(shorter.complete);
    EXPECT_EQ(shorter.fault, "holds 4 of its 361 lines");
    EXPECT_EQ(shorter.line(1), 0);
    EXPECT_EQ(shorter.line(361), 0);
}

TEST_F(TinyZone, DamagedIndexOrHeaderIsNamed) {
    std::string garbage_line = standard_index(), backwards = standard_index();
    garbage_line.replace(8 * 6, 6, "  x7 \x01");
    backwards.replace(8 * 200, 6, "     1");
    const struct { std::string index; const char* fault; } cases[] = {
        {garbage_line, "line 7 holds no record number"},
        {backwards, "line 201 goes back from record 5 to 1"},
        {std::string(361 * 8, '\0'), "line 1 holds no record number"},
        {"", "holds 0 of its 361 lines"},
    };
    for (const auto& c : cases) {
        write("ppm50.inx", c.index);
        const ZoneIndex index = load_zone_index(files, "\\zelmar\\starcats\\ppm50");
        EXPECT_FALSE(index.complete);
        EXPECT_EQ(index.fault, c.fault);
        try {
            require_sound_index(index, "\\zelmar\\starcats\\ppm50");
            FAIL() << c.fault;
        } catch (const platform::FatalError& e) {
            // The message must carry both the file and the reason, so that a user knows which file
            // to replace.
            EXPECT_NE(std::string(e.what()).find("ppm50.inx (it " + std::string(c.fault) + ")"), std::string::npos) << e.what();
            EXPECT_EQ(e.failure.dos_path(), "\\zelmar\\starcats\\ppm50.inx");
        }
    }
    EXPECT_TRUE(zone_header_fault("174650,1000   ").ok());
    EXPECT_TRUE(zone_header_fault("   181732   7 ").ok());
    for (const std::string& bad : {std::string("PPM %10000    "), std::string(14, '\0'), std::string(), std::string(14, ' ')}) {
        const platform::Failure fault = zone_header_fault(bad);
        EXPECT_EQ(fault.kind(), platform::FailureKind::stated) << bad;
        EXPECT_EQ(fault.message(), "its header holds no catalogue number") << bad;
    }
}

TEST_F(TinyZone, ADataFileCutShortOrOfPartRecordsIsNamedByTheCache) {
    // The standard index goes up to record 5: the header and four stars.
    const std::string header = "174650,1000   ";
    const struct { std::string data; const char* fault; } cases[] = {
        {header + four_stars(), ""},
        {header + four_stars() + star(20, 7), ""},  // a star past the index's end is no loss
        {header + four_stars().substr(0, 3 * 14), "it holds 4 records, its index goes up to record 5"},
        {header, "it holds 1 record, its index goes up to record 5"},
        {header + four_stars().substr(0, 3 * 14 + 5), "its length of 61 bytes is not a whole number of 14-byte records"},
        {header + four_stars() + "\r\n", "its length of 72 bytes is not a whole number of 14-byte records"},
    };
    write("ppm50.inx", standard_index());
    const std::string zone = "\\zelmar\\starcats\\ppm50";
    const ZoneIndex index = load_zone_index(files, zone);
    // Needed before the loop: against an incomplete index zone_data_fault reports nothing, and the
    // rows with a fault would fail for the wrong reason.
    ASSERT_TRUE(index.complete);
    for (const auto& c : cases) {
        EXPECT_EQ(zone_data_fault(c.data, index).message(), c.fault) << c.data.size();
        write("ppm50.dat", c.data);
        // A new cache for each row, so that nothing remembered of the previous file takes part.
        ZoneCache cache(files);
        if (std::string(c.fault).empty()) {
            EXPECT_EQ(cache.header(zone), 174650);
            continue;
        }
        try {
            cache.header(zone);
            ADD_FAILURE() << c.fault;
        } catch (const platform::FatalError& e) {
            // Position 0, not merely found: the message has to begin with the failed read and its
            // reason.
            EXPECT_EQ(std::string(e.what()).find("read \\zelmar\\starcats\\ppm50.dat (" + std::string(c.fault) + ")"), 0u)
                << e.what();
            EXPECT_EQ(e.failure.code(), platform::err::kInputPastEnd);
            EXPECT_EQ(e.failure.dos_path(), zone + ".dat");
        }
    }
    // An index that is itself damaged is not compared (its own fault is told first).
    EXPECT_TRUE(zone_data_fault(header, ZoneIndex{}).ok());
}

TEST_F(TinyZone, IndexWithoutFinalLineEndIsComplete) {
    std::string index = standard_index();
    index.resize(index.size() - 2);
    write("ppm30.inx", index);
    const ZoneIndex read = load_zone_index(files, "\\zelmar\\starcats\\ppm30");
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.line(361), 5);
}

TEST_F(TinyZone, MissingDataFileNamesTheFile) {
    try {
        read_zone_header(files, "\\zelmar\\starcats\\ppm-40");
        FAIL() << "a missing zone must not read as an empty one";
    } catch (const platform::FatalError& e) {
        EXPECT_EQ(e.failure.code(), platform::err::kFileNotFound);
        EXPECT_NE(std::string(e.what()).find("ppm-40.dat"), std::string::npos) << e.what();
    }
    // With a trap that skips, the zone reads as empty.
    int trapped = 0;
    // From here on the trap answers for all reads through files, so this part comes after the one
    // that expects an exception. It refers to the local trapped and is of use only while that
    // lives.
    files.set_trap([&](int code) {
        trapped = code;
        return platform::TrapAnswer::skip;
    });
    EXPECT_EQ(read_zone_header(files, "\\zelmar\\starcats\\ppm-40"), 0);
    EXPECT_TRUE(read_star_run(files, "\\zelmar\\starcats\\ppm-40", 2, 5).empty());
    EXPECT_EQ(trapped, platform::err::kFileNotFound);
}

TEST_F(TinyZone, RunPastTheEndStopsAtTheLastRecord) {
    write("ppm00.dat", std::string("1,1           ") + four_stars());
    // Records 4 and 5 are all that is left before the end. A first record after the last one gives
    // an empty run, not an error.
    EXPECT_EQ(read_star_run(files, "\\zelmar\\starcats\\ppm00", 4, 99).size(), 2u);
    EXPECT_TRUE(read_star_run(files, "\\zelmar\\starcats\\ppm00", 5, 4).empty());
}

TEST_F(TinyZone, CacheGivesWhatTheFilesGiveAndSeesChanges) {
    const std::string zone = "\\zelmar\\starcats\\ppm00";
    write("ppm00.dat", std::string("100,1         ") + four_stars());
    write("ppm00.inx", standard_index());
    ZoneCache cache(files);
    // The first pass fills the cache and the later ones read from it; each is compared with a
    // direct read, so a cached answer that differs shows up.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(cache.header(zone), read_zone_header(files, zone));
        for (int k : {1, 2, 91, 180, 271, 361}) EXPECT_EQ(cache.index_line(zone, k), read_zone_index(files, zone, k));
        const auto cached = cache.star_run(zone, 2, 5);
        const auto direct = read_star_run(files, zone, 2, 5);
        ASSERT_EQ(cached.size(), direct.size());
        for (size_t i = 0; i < cached.size(); ++i) {
            EXPECT_EQ(cached[i].number, direct[i].number);
            EXPECT_EQ(cached[i].ra_rad, direct[i].ra_rad);
            EXPECT_EQ(cached[i].dec_rad, direct[i].dec_rad);
        }
    }
    EXPECT_EQ(cache.disk_reads(), 2) << "index and data are read once";

    // A rewritten zone (another size) is read afresh.
    write("ppm00.dat", std::string("200,1         ") + four_stars() + star(20, 7));
    // The new file has 84 bytes where the old one had 70. Its fifth star is record 6, beyond the
    // index's end of 5, and still comes with the run: the data file sets the limit there.
    EXPECT_EQ(cache.header(zone), 200);
    EXPECT_EQ(cache.star_run(zone, 2, 9).size(), 5u);
}

}  // namespace
}  // namespace zelmar::catalogue

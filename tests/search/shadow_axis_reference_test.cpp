// The events of a year of (1) Ceres to (4) Vesta against the real sky: the shadow axis at T0
// (X0, Y0 of line 7) against the same point computed from the Swiss Ephemeris' astrometric
// place of the asteroid on DE431 at T0 + Delta T and the star's place of line 4. Needs the
// real tree (ZELMAR_REAL_TREE) and swetest with its files.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>

#include "cli/batch_search.hpp"
#include "events/occelmnt.hpp"
#include "search/search_jobs.hpp"
#include "search/shadow.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;
// Dividing degrees by this gives radians: 180 / kDeg is 3.14159.
constexpr double kDeg = time::kDegreesPerRadian;

// The search writes its events to a file, and the test reads them back record by record, so the
// digits kept in the written file count in the comparison too.
TEST(ShadowAxisAgainstDE431, FirstFourAsteroidsOverAYear) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string why = test_support::SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;

    const test_support::RealTreeView view(tree);
    platform::Files files(view.root());
    const cli::ParsedBatchSearch parsed = cli::parse_batch_search(
        {"--from", "2023-01-01", "--to", "2023-12-31", "--asteroids", "1-4", "--ext", "ref"});
    ASSERT_EQ(parsed.error, "");
    const cli::BatchPlan plan = cli::plan_batch_search(files, parsed.options);
    ASSERT_EQ(plan.error, "");
    const test_support::TempDir scratch;
    run_search_jobs(files, plan.run, 4, scratch.path());

    platform::TextInput input;
    ASSERT_EQ(files.open_input(events::occelmnt_path("ref"), input).code(), 0);
    // The reader takes the open input over by move; input is not used again.
    events::OccelmntReader reader(std::move(input));
    events::EventRecord e;
    // Indexed by number - 1, so asteroid 3 gives 'H'; the two checks on number below keep the
    // index inside the array.
    const char kBody[] = {'F', 'G', 'H', 'I'};  // swetest's Ceres, Pallas, Juno, Vesta
    double worst = 0;
    std::string worst_event;
    int events = 0;
    while (reader.next(e) == events::OccelmntReader::Result::event) {
        // stoi reads the leading digits of the object's text and stops at the first other
        // character.
        const int number = std::stoi(e.object_text);
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 4);
        const events::EventDate date = events::parse_event_date(e.date_text);
        // T0 and Delta T are both in hours, so they are added before the division by 24: a T0 of
        // 12 h and a Delta T of 69.2 s (0.0192 h) add 0.5008 day to the date.
        const double jd_tt = time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                              static_cast<float>(date.day)) +
                             (e.t0_hours + plan.run.delta_t_hours) / 24;
        // fixed is needed: by default a Julian day would print with six significant digits and
        // lose its fraction. Six decimals of a day are steps of 0.0864 s.
        std::ostringstream options;
        options << std::fixed << std::setprecision(6) << "-p" << kBody[number - 1]
                << " -j2000 -noaberr -nodefl -fJadR -bj" << jd_tt;
        const auto rows = test_support::SwissReference::rows(options.str());
        ASSERT_EQ(rows.size(), 1u) << options.str();
        ASSERT_EQ(rows[0].size(), 4u);
        // The star's right ascension is in hours, hence the 15 (6 h is 90 degrees, 1.5708
        // radians); the asteroid's from column 1 is used as degrees already.
        const ShadowPoint ref = shadow_coordinates(rows[0][1] / kDeg, e.star_ra_hours * 15 / kDeg, rows[0][2] / kDeg,
                                                   e.star_dec_degrees / kDeg, static_cast<float>(rows[0][3]));
        // The distance between the two points in the X, Y plane: differences of 0.03 and 0.04 are
        // 0.05 off.
        const double off = std::hypot(e.x0 - ref.x, e.y0 - ref.y);
        if (off > worst) {
            worst = off;
            worst_event = e.object_text + " " + e.date_text + e.star_name;
        }
        // An EXPECT, so that one event past the limit does not stop the others from being compared
        // and the worst from being found.
        EXPECT_LT(off, 0.15) << e.object_text << " " << e.date_text << " " << e.star_name << ": X0 " << e.x0 << " Y0 "
                             << e.y0 << ", DE431 " << ref.x << " " << ref.y;
        ++events;
    }
    // Without an event none of the comparisons above would have run, and the test would pass
    // having measured nothing.
    ASSERT_GT(events, 0);
    std::cout << "[ measured ] " << events << " events of 1-4 in 2023: worst shadow axis at T0 against DE431 " << worst
              << " Earth radii (" << worst_event << ")\n";
    RecordProperty("shadow_axis_worst_earth_radii", std::to_string(worst));
}

}  // namespace
}  // namespace zelmar::search

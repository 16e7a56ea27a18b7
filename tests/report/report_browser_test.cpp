// The browser report opened in a real browser: a year of events of the real tree (the
// asteroids 1 to 1100 in 2026) for three stations, written by `zelmar3 report` and loaded by
// Debian's headless chromium through its DevTools protocol. The pages load without a console
// error; the index has one row per row of `zelmar3 local --csv` for the same criteria; the maps
// of event pages hold the path's lines and the stations' markers; every link of every page is a
// file of the report; a click on a heading sorts the rows; the filter and the night switch
// work. An interrupted run leaves the earlier report as it was. Skipped without the real tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include "test_support/headless_chromium.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"

namespace zelmar {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The rows of a CSV file (CR LF, fields quoted where they hold commas or quotes).
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::exchange(field, {}));
        } else if (c == '\n') {
            fields.push_back(std::exchange(field, {}));
            lines.push_back(std::exchange(fields, {}));
        } else if (c != '\r') {
            field += c;
        }
    }
    std::vector<std::map<std::string, std::string>> rows;
    for (size_t k = 1; k < lines.size(); ++k) {
        std::map<std::string, std::string> row;
        for (size_t f = 0; f < lines[0].size() && f < lines[k].size(); ++f) row[lines[0][f]] = lines[k][f];
        rows.push_back(row);
    }
    return rows;
}

const char* const kStations =
    "name,longitude,latitude,height_m\n"
    "# three stations on three continents\n"
    "Madrid,-3.70,40.42,650\n"
    "Tokyo,139.69,35.69,40\n"
    "Sydney,151.21,-33.87,50\n";

// The year's search and the report, made once for the suite.
struct YearReport {
    std::unique_ptr<test_support::RealTreeView> view;
    test_support::TempDir scratch;
    fs::path stations, report, local_csv;
    std::string report_output;
};
YearReport* year = nullptr;

class ReportInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string why_not;
        const fs::path real = test_support::real_tree(why_not);
        if (real.empty()) return;
        year = new YearReport;
        year->view = std::make_unique<test_support::RealTreeView>(real);
        year->stations = year->scratch.path() / "stations.csv";
        std::ofstream(year->stations) << kStations;
        year->report = year->scratch.path() / "report";
        year->local_csv = year->scratch.path() / "local.csv";
        const std::string root = year->view->root().string();
        const auto search = test_support::run_binary(
            ZELMAR3_BINARY, {"--root", root, "search", "--from", "2026-01-01", "--to", "2026-12-31", "--asteroids",
                             "1-1100", "--ext", "r26", "--jobs", "8"});
        if (search.status != 0) throw std::runtime_error("the search failed: " + search.output);
        const auto local = test_support::run_binary(ZELMAR3_BINARY, {"--root", root, "local", "--ext", "r26", "--sites",
                                                                     year->stations.string(), "--csv", year->local_csv.string()});
        if (local.status != 0) throw std::runtime_error("zelmar3 local failed: " + local.output);
        const auto report = test_support::run_binary(ZELMAR3_BINARY, {"--root", root, "report", "--ext", "r26", "--sites",
                                                                      year->stations.string(), "--out", year->report.string()});
        year->report_output = report.output;
        if (report.status != 0) throw std::runtime_error("zelmar3 report failed: " + report.output);
    }
    static void TearDownTestSuite() {
        delete year;
        year = nullptr;
    }
    void SetUp() override {
        std::string why_not;
        if (test_support::real_tree(why_not).empty()) GTEST_SKIP() << why_not;
        ASSERT_NE(year, nullptr);
    }
    static std::string url(const fs::path& file) { return "file://" + file.string(); }

    // The event pages, by the number of stations on them (most first).
    static std::vector<fs::path> event_pages() {
        std::vector<std::pair<int, fs::path>> pages;
        for (const auto& e : fs::directory_iterator(year->report / "events")) {
            if (e.path().extension() != ".html") continue;
            const std::string html = bytes_of(e.path());
            int markers = 0;
            for (size_t at = 0; (at = html.find("\"lat\":", at)) != std::string::npos; ++at) ++markers;
            pages.push_back({markers, e.path()});
        }
        std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::vector<fs::path> out;
        for (const auto& p : pages) out.push_back(p.second);
        return out;
    }

    // Saves a screenshot where ZELMAR_SCREENSHOT_DIR says, to be looked at; checks it is a PNG.
    static void keep_screenshot(test_support::HeadlessChromium& browser, const std::string& name) {
        test_support::TempDir here;
        const char* dir = std::getenv("ZELMAR_SCREENSHOT_DIR");
        const fs::path png = (dir && *dir ? fs::path(dir) : here.path()) / name;
        browser.screenshot(png);
        EXPECT_EQ(bytes_of(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
    }
};

TEST_F(ReportInBrowser, TheIndexHasOneRowPerRowOfLocalAndLoadsWithoutAnError) {
    EXPECT_EQ(bytes_of(year->report / "local.csv"), bytes_of(year->local_csv));
    const auto rows = csv_rows(bytes_of(year->local_csv));
    ASSERT_GT(rows.size(), 50u) << "a year of three stations";
    std::set<std::string> sites;
    for (const auto& r : rows) sites.insert(r.at("site"));
    EXPECT_EQ(sites, (std::set<std::string>{"Madrid", "Tokyo", "Sydney"}));

    test_support::HeadlessChromium browser;
    browser.open(url(year->report / "index.html"));
    EXPECT_EQ(browser.problems(), std::vector<std::string>{});
    const json table = browser.evaluate(R"(
        (() => {
          const fields = [...document.querySelectorAll('#events thead th')].map(th => th.dataset.field);
          return [...document.querySelectorAll('#events tbody tr')].map(tr => {
            const row = {};
            [...tr.cells].forEach((td, i) => { row[fields[i]] = td.textContent; });
            return row;
          });
        })())");
    ASSERT_EQ(table.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (const char* field : {"site", "date", "site_ut", "local_time", "object", "star", "star_mag", "duration_s",
                                  "limit_distance_km", "probability", "star_altitude_deg", "sun_altitude_deg"})
            EXPECT_EQ(table[i][field].get<std::string>(), rows[i].at(field)) << "row " << i << " " << field;
    // The world map: the coastlines and the centre lines as SVG paths, a marker per station.
    EXPECT_GT(browser.evaluate("document.querySelectorAll('#map path.map-coast').length").get<int>(), 0);
    EXPECT_GT(browser.evaluate("document.querySelectorAll('#map path.path-centre').length").get<int>(), 20);
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#map img.leaflet-marker-icon').length").get<int>(), 3);
    keep_screenshot(browser, "report-index.png");
}

TEST_F(ReportInBrowser, EventPagesMapThePathAndTheStations) {
    const std::vector<fs::path> pages = event_pages();
    ASSERT_GE(pages.size(), 2u);
    test_support::HeadlessChromium browser;
    for (const fs::path& page : {pages.front(), pages.back()}) {
        browser.open(url(page));
        EXPECT_EQ(browser.problems(), std::vector<std::string>{}) << page;
        const int stations = browser.evaluate("document.querySelectorAll('#circumstances tbody tr').length").get<int>();
        EXPECT_GE(stations, 1) << page;
        EXPECT_EQ(browser.evaluate("document.querySelectorAll('#map img.leaflet-marker-icon').length").get<int>(), stations)
            << page;
        // Leaflet's SVG: the centre line, the two limits, the coastlines.
        EXPECT_GE(browser.evaluate("document.querySelectorAll('#map svg path.path-centre').length").get<int>(), 1) << page;
        EXPECT_GE(browser.evaluate("document.querySelectorAll('#map svg path.path-limit').length").get<int>(), 2) << page;
        EXPECT_GE(browser.evaluate("document.querySelectorAll('#map svg path.map-coast').length").get<int>(), 1) << page;
        // The lines are drawn, not empty: a path's outline has a length on the screen.
        EXPECT_GT(browser.evaluate("document.querySelector('#map svg path.path-centre').getTotalLength()").get<double>(),
                  50)
            << page;
        // The picture and its finder chart are loaded images of the same PNG.
        EXPECT_TRUE(browser.evaluate("[...document.images].filter(i => !i.closest('#map'))"
                                     ".every(i => i.complete && i.naturalWidth === 640)")
                        .get<bool>())
            << page;
        EXPECT_GE(browser.evaluate("document.querySelectorAll('#path tbody tr').length").get<int>(), 2) << page;
    }
    keep_screenshot(browser, "report-event.png");
}

// The picture of an event is the PNG `zelmar3 plot` writes for its first station, byte for
// byte: those of Madrid, the first station of the file.
TEST_F(ReportInBrowser, ThePicturesAreThoseOfThePlotCommand) {
    test_support::TempDir plots;
    const auto plot = test_support::run_binary(ZELMAR3_BINARY, {"--root", year->view->root().string(), "plot", "--ext", "r26",
                                                                "--site", "-3.70,40.42", "--out", plots.path().string()});
    ASSERT_EQ(plot.status, 0) << plot.output;
    const auto rows = csv_rows(bytes_of(year->local_csv));
    const long madrid = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.at("site") == "Madrid"; });
    long compared = 0;
    for (const auto& e : fs::directory_iterator(plots.path())) {
        const fs::path mine = year->report / "events" / e.path().filename();
        if (!fs::exists(mine)) continue;
        EXPECT_EQ(bytes_of(mine), bytes_of(e.path())) << e.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, madrid);
}

// Every href and src of every page names a file of the report; the browser finds the same
// for the pages it loads (the links as it resolves them).
TEST_F(ReportInBrowser, EveryLinkIsAFileOfTheReport) {
    const fs::path root = fs::canonical(year->report);
    const std::regex link(R"re((?:href|src)="([^"]*)")re");
    int pages = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".html") continue;
        ++pages;
        int links = 0;
        const std::string html = bytes_of(e.path());
        for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1];
            ASSERT_EQ(target.find(':'), std::string::npos) << e.path() << ": " << target << " leaves the report";
            const fs::path file = (e.path().parent_path() / target).lexically_normal();
            ASSERT_TRUE(fs::is_regular_file(file)) << e.path() << ": " << target;
            EXPECT_EQ(fs::canonical(file).string().rfind(root.string() + "/", 0), 0u) << target;
            ++links;
        }
        // An event's page: the style sheets, the scripts, the way back, the picture twice
        // (and its chart) and its five files.
        if (e.path().parent_path().filename() == "events") {
            EXPECT_GE(links, 13) << e.path();
        }
    }
    EXPECT_GT(pages, 10);

    test_support::HeadlessChromium browser;
    const std::vector<fs::path> events = event_pages();
    for (const fs::path& page : {root / "index.html", events.front(), events.back()}) {
        browser.open(url(page));
        const json urls = browser.evaluate(
            "[...document.querySelectorAll('[href],[src]')].map(e => e.href || e.src)"
            ".concat([...document.querySelectorAll('#map img')].map(i => i.src))");
        ASSERT_GT(urls.size(), 5u);
        for (const auto& u : urls) {
            const std::string s = u.get<std::string>();
            ASSERT_EQ(s.rfind("file://", 0), 0u) << s;
            const fs::path file = s.substr(7, s.find_first_of("#?") == std::string::npos ? std::string::npos
                                                                                          : s.find_first_of("#?") - 7);
            EXPECT_TRUE(fs::is_regular_file(file)) << page << ": " << s;
            EXPECT_EQ(file.lexically_normal().string().rfind(root.string() + "/", 0), 0u) << s;
        }
        EXPECT_EQ(browser.problems(), std::vector<std::string>{}) << page;
    }
}

TEST_F(ReportInBrowser, ClickingAHeadingSortsTheRowsAndTheFilterKeepsWhatMatches) {
    test_support::HeadlessChromium browser;
    browser.open(url(year->report / "index.html"));
    const auto column = [&](const std::string& field) {
        return browser.evaluate("(() => { const i = [...document.querySelectorAll('#events thead th')]"
                                ".findIndex(th => th.dataset.field === '" + field + "');"
                                "return [...document.querySelectorAll('#events tbody tr')]"
                                ".filter(tr => !tr.hidden).map(tr => tr.cells[i].textContent); })()");
    };
    // A real click at the heading's place on the screen.
    const auto click_heading = [&](const std::string& field) {
        const json at = browser.evaluate("(() => { const b = document.querySelector('#events th[data-field=\"" + field +
                                         "\"] button'); b.scrollIntoView({block: 'center'});"
                                         "const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
        browser.click(at[0].get<double>(), at[1].get<double>());
    };
    const auto numbers = [](const json& texts) {
        std::vector<double> v;
        for (const auto& t : texts) v.push_back(std::stod(t.get<std::string>()));
        return v;
    };
    const std::vector<double> before = numbers(column("star_mag"));
    click_heading("star_mag");
    const std::vector<double> up = numbers(column("star_mag"));
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_NE(up, before) << "the rows were in another order before";
    EXPECT_EQ(std::multiset<double>(up.begin(), up.end()), std::multiset<double>(before.begin(), before.end()));
    click_heading("star_mag");
    const std::vector<double> down = numbers(column("star_mag"));
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_EQ(browser.evaluate("document.querySelector('#events th[data-field=star_mag]').getAttribute('aria-sort')"),
              "descending");
    // Another heading takes the order over.
    click_heading("object");
    EXPECT_EQ(browser.evaluate("document.querySelector('#events th[data-field=object]').getAttribute('aria-sort')"),
              "ascending");
    EXPECT_EQ(browser.evaluate("document.querySelector('#events th[data-field=star_mag]').hasAttribute('aria-sort')"),
              false);

    // The filter: the rows of one station.
    const auto rows = csv_rows(bytes_of(year->local_csv));
    const long sydney = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.at("site") == "Sydney"; });
    browser.evaluate("(() => { const f = document.getElementById('filter'); f.value = 'sydney';"
                     "f.dispatchEvent(new Event('input')); })()");
    const json shown = column("site");
    EXPECT_EQ(static_cast<long>(shown.size()), sydney);
    for (const auto& s : shown) EXPECT_EQ(s, "Sydney");
    EXPECT_EQ(browser.evaluate("document.getElementById('shown').textContent"),
              std::to_string(sydney) + " of " + std::to_string(rows.size()) + " rows");
    EXPECT_EQ(browser.problems(), std::vector<std::string>{});
}

TEST_F(ReportInBrowser, TheNightSwitchTurnsThePageRedOnBlackAndIsKept) {
    test_support::HeadlessChromium browser;
    browser.open(url(year->report / "index.html"));
    const auto colours = [&] {
        return browser.evaluate("[getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color,"
                                "getComputedStyle(document.querySelector('#map')).backgroundColor]");
    };
    EXPECT_EQ(colours()[0], "rgb(255, 255, 255)");
    const json at = browser.evaluate(
        "(() => { const r = document.getElementById('night').getBoundingClientRect(); return [r.x + 5, r.y + 5]; })()");
    browser.click(at[0].get<double>(), at[1].get<double>());
    const json night = colours();
    EXPECT_EQ(night[0], "rgb(0, 0, 0)");
    EXPECT_EQ(night[2], "rgb(0, 0, 0)");
    EXPECT_TRUE(std::regex_match(night[1].get<std::string>(), std::regex(R"(rgb\(\d+, 0, 0\))"))) << night[1];
    // The next page opens at night too.
    browser.open(url(event_pages().front()));
    EXPECT_EQ(colours()[0], "rgb(0, 0, 0)");
    EXPECT_EQ(browser.evaluate("document.getElementById('night').getAttribute('aria-pressed')"), "true");
    keep_screenshot(browser, "report-event-night.png");
    EXPECT_EQ(browser.problems(), std::vector<std::string>{});
}

// A run killed while it writes leaves the earlier report as it was; the next run removes what
// the killed one left and replaces the report whole.
TEST_F(ReportInBrowser, AnInterruptedRunLeavesTheEarlierReportWhole) {
    test_support::TempDir copy_dir;
    const fs::path report = copy_dir.path() / "report";
    fs::copy(year->report, report, fs::copy_options::recursive);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(report))
        if (e.is_regular_file()) before[fs::relative(e.path(), report).string()] = bytes_of(e.path());

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string root = year->view->root().string(), stations = year->stations.string(), out = report.string();
        ::execl(ZELMAR3_BINARY, ZELMAR3_BINARY, "--root", root.c_str(), "report", "--ext", "r26", "--sites",
                stations.c_str(), "--out", out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Killed as soon as its scratch directory beside the report holds an event's page.
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
        for (const auto& e : fs::directory_iterator(copy_dir.path()))
            if (e.path().filename().string().rfind(".report.new-", 0) == 0 && fs::exists(e.path() / "events"))
                seen = !fs::is_empty(e.path() / "events");
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(seen) << "the run never wrote into a scratch directory";
    std::map<std::string, std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(report))
        if (e.is_regular_file()) after[fs::relative(e.path(), report).string()] = bytes_of(e.path());
    EXPECT_TRUE(after == before) << "the earlier report changed";

    const auto again = test_support::run_binary(ZELMAR3_BINARY, {"--root", year->view->root().string(), "report", "--ext",
                                                                 "r26", "--sites", year->stations.string(), "--out",
                                                                 report.string()});
    ASSERT_EQ(again.status, 0) << again.output;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(copy_dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"report"});
    EXPECT_EQ(bytes_of(report / "local.csv"), before["local.csv"]);
    EXPECT_EQ(bytes_of(report / "index.html").size() > 1000, true);
}

}  // namespace
}  // namespace zelmar

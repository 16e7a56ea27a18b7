#pragma once
// Runs Menu 3 on a temporary root with a key script; the screen and the settings are left for
// the test to look at.
#include <gtest/gtest.h>

#include <fstream>

#include "app/menu3.hpp"
#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "test_support/releasing_clock.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::app {

// A key pressed once and released, with seven polls that find no key after it: the time the
// user takes before the next key.
inline std::string press(const std::string& key) {
    std::string out = key;
    for (int i = 0; i < 7; ++i) out += "{WAIT}";
    return out;
}

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.path() / "starcats");
        std::filesystem::create_directories(root.path() / "asteroid");
        std::ofstream(root.path() / "starcats" / "special.dat") << std::string(14, '\0') + "Test star ";
        std::ofstream(root.path() / "deltat.dat") << "1999, 64\r\n2000, 65\r\n";
    }

    void with_catalogue(bool present) {
        const auto ppm = root.path() / "starcats" / "ppm00.dat";
        if (present) std::ofstream(ppm) << "x";
        else std::filesystem::remove(ppm);
    }

    // Elements records numbered as given, diameters 10, 20, 30, ... km.
    void with_asteroids(const std::vector<long>& numbers) {
        platform::Files files(root.path());
        long i = 1;
        for (long n : numbers) {
            elements::AsteroidRecord r;
            r.number = elements::fit_field(elements::pack_asteroid_number(n).value_or(""), 5);
            r.name = elements::fit_field("Rock" + std::to_string(n), 15);
            r.equinox = elements::fit_field("2000", 8);
            r.diameter_km = elements::fit_field(std::to_string(10 * i), 3);
            EXPECT_FALSE(elements::write_record(files, i++, r));
        }
    }

    // Runs Menu 3 until the keys are used up (or the user leaves), on the clock given (a
    // virtual one of the test's own) or the script's.
    void run(const std::string& keys, std::unique_ptr<test_support::ReleasingClock> clock = nullptr) {
        p = clock ? test_support::scripted_platform_on(root.path(), keys, std::move(clock))
                  : test_support::scripted_platform(root.path(), keys);
        settings = SearchSettings{};
        exited = false;
        try {
            main_menu(*p, settings);
        } catch (const platform::ScriptEnded&) {
        } catch (const platform::ProgramExit& e) {
            exited = true;
            exit_status = e.status;
        }
    }

    std::string at(int row, int col, size_t n) const { return p->console.row_text(row).substr(col - 1, n); }

    test_support::TempDir root;
    std::unique_ptr<platform::Platform> p;
    SearchSettings settings;
    bool exited = false;
    int exit_status = -1;
};

}  // namespace zelmar::app

#pragma once
// The Swiss Ephemeris command-line tool as an independent reference for the ephemeris tests:
// it gives positions from JPL DE431 for the planets and for Ceres, Pallas, Juno and Vesta.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zelmar::test_support {

class SwissReference {
public:
    static constexpr const char* kEphemerisDir = "/usr/share/libswe/ephe";

    // Empty when the tool or its asteroid file is not installed (the reason says which).
    static std::string missing() {
        if (!std::filesystem::exists("/usr/bin/swetest")) return "swetest is not installed (Debian package swetest)";
        if (!std::filesystem::exists(std::string(kEphemerisDir) + "/seas_18.se1"))
            return "the Swiss Ephemeris files are not installed (Debian package swe-basic-data)";
        return {};
    }

    // Runs swetest with the given options (dates in dynamical time; formats without the
    // body's name) and returns the numbers of each output line that holds only numbers.
    static std::vector<std::vector<double>> rows(const std::string& options) {
        const std::string command = std::string("swetest -edir") + kEphemerisDir + " -head -ep -g, " + options + " 2>&1";
        std::vector<std::vector<double>> out;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::vector<double> values;
            std::stringstream fields(buffer);
            std::string field;
            bool numeric = true;
            while (numeric && std::getline(fields, field, ',')) {
                if (field.find_first_not_of(" \t\r\n") == std::string::npos) continue;
                try {
                    size_t used = 0;
                    values.push_back(std::stod(field, &used));
                    numeric = field.find_first_not_of(" \t\r\n", used) == std::string::npos;
                } catch (const std::exception&) {
                    numeric = false;
                }
            }
            if (numeric && !values.empty()) out.push_back(values);
        }
        pclose(pipe);
        return out;
    }

    // The visual magnitude of a body (swetest's -p letter or number) at jd (dynamical time),
    // by the magnitude laws of the Swiss Ephemeris; NaN when the tool gives none.
    static double magnitude(const std::string& body, double jd) {
        std::ostringstream command;
        command.precision(10);
        command << "swetest -edir" << kEphemerisDir << " -head -p" << body << " -bj" << jd << " -f= -n1 2>&1";
        double value = std::nan("");
        std::FILE* pipe = popen(command.str().c_str(), "r");
        if (!pipe) return value;
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe)) {
            // "  -2.935m": the number, then the unit.
            char* end = nullptr;
            const double v = std::strtod(buffer, &end);
            if (end != buffer && *end == 'm') value = v;
        }
        pclose(pipe);
        return value;
    }
};

}  // namespace zelmar::test_support

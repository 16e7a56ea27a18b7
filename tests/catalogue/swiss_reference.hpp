#pragma once
// The Swiss Ephemeris command-line tool as an independent reference for the ephemeris tests:
// it gives positions from JPL DE431 for the planets and for Ceres, Pallas, Juno and Vesta.
#include <cstdio>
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

    // Runs swetest with the given options (dates in dynamical time) and returns, for each
    // output line, the numbers after the body's name.
    static std::vector<std::vector<double>> rows(const std::string& options) {
        const std::string command = std::string("swetest -edir") + kEphemerisDir + " -head -ep -g, " + options + " 2>&1";
        std::vector<std::vector<double>> out;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            const size_t comma = line.find(',');
            if (comma == std::string::npos) continue;
            std::vector<double> values;
            std::stringstream fields(line.substr(comma + 1));
            std::string field;
            while (std::getline(fields, field, ',')) {
                try {
                    values.push_back(std::stod(field));
                } catch (const std::exception&) {
                    values.clear();
                    break;
                }
            }
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
        return out;
    }
};

}  // namespace zelmar::test_support

/*
 * Turns Unix times into civil times in a named zone or the machine's own, and checks zone names
 * against the zone files on disk. The C library knows one zone at a time, so zone_time points TZ
 * at the wanted zone, converts, and puts the earlier setting back, all under zone_mutex;
 * machine_local_time takes the same mutex to read the zone that is normally set. Both hand the
 * broken-down time to zone_time_of. A name goes through time_zone_fault first, because zone_time
 * does no checking of its own.
 */
#include "platform/time_zone.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace zelmar::platform {

namespace fs = std::filesystem;

namespace {

// TZ and the C library's zone state are the process's: one zone at a time.
std::mutex zone_mutex;

fs::path zone_directory() {
    // TZDIR set to nothing counts as not set; otherwise zone names would be looked up relative to
    // the working directory.
    if (const char* dir = std::getenv("TZDIR"); dir && *dir) return dir;
    return "/usr/share/zoneinfo";
}

bool is_utc(std::string_view zone) { return zone == "UTC" || zone == "Etc/UTC"; }

ZoneTime zone_time_of(const std::tm& tm) {
    ZoneTime z;
    // The C library counts years from 1900 and months from 0, so July 2024 arrives as 124 and 6
    // and leaves as 2024 and 7.
    z.year = tm.tm_year + 1900;
    z.month = tm.tm_mon + 1;
    z.day = tm.tm_mday;
    z.hour = tm.tm_hour;
    z.minute = tm.tm_min;
    z.second = tm.tm_sec;
    // The offset already includes summer time: 3600 for CET, 7200 for CEST.
    z.utc_offset_s = tm.tm_gmtoff;
    // A std::string cannot be built from a null pointer, so a missing abbreviation becomes an
    // empty one.
    z.abbreviation = tm.tm_zone ? tm.tm_zone : "";
    return z;
}

}  // namespace

namespace {

// The fault of time_zone_fault in words, or empty.
std::string time_zone_fault_text(std::string_view zone) {
    const std::string name(zone);
    if (name.empty()) return "an empty zone name";
    // UTC passes before the disk is looked at, as zone_time needs no zone file for it.
    if (is_utc(zone)) return {};
    // Plain ASCII ranges, so the answer does not change with the locale. "Etc/GMT+5" passes; a
    // space, a colon or a full stop does not.
    const auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
               c == '-' || c == '+';
    };
    for (char c : name)
        if (!allowed(c)) return "\"" + name + "\" is not a zone name (such as Europe/Madrid)";
    // A leading slash matters most here: joining an absolute path to the zone directory would
    // discard the directory and leave the absolute path alone.
    if (name.front() == '/' || name.find("..") != std::string::npos || name.find("//") != std::string::npos)
        return "\"" + name + "\" is not a zone name (such as Europe/Madrid)";
    const fs::path file = zone_directory() / name;
    std::error_code ec;
    // The error_code form answers false instead of throwing. A region such as "Europe" is a
    // directory, so it is refused here.
    if (!fs::is_regular_file(file, ec)) return "no zone " + name + " in " + zone_directory().string();
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // Zone files begin with these four bytes. A file shorter than that puts the stream in a failed
    // state, and the view needs its length because magic has no closing zero.
    if (!in || std::string_view(magic, 4) != "TZif") return file.string() + " is not a zone file";
    return {};
}

}  // namespace

Failure time_zone_fault(std::string_view zone) {
    std::string fault = time_zone_fault_text(zone);
    return fault.empty() ? Failure() : Failure::stated(std::move(fault));
}

// As an example, 0 seconds in Europe/Madrid gives 1970-01-01 01:00:00, offset 3600, "CET".
ZoneTime zone_time(std::string_view zone, long long unix_seconds) {
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    {
        const std::lock_guard<std::mutex> lock(zone_mutex);
        std::optional<std::string> saved;
        // Copied at once, since the setenv below may invalidate the pointer getenv returned.
        if (const char* tz = std::getenv("TZ")) saved = tz;
        // The database's own file, by its full path: the C library reads it as given.
        const std::string value = is_utc(zone) ? std::string("UTC0") : ":" + (zone_directory() / std::string(zone)).string();
        setenv("TZ", value.c_str(), 1);
        // localtime_r need not look at TZ again by itself; tzset makes the library take up the new
        // value.
        tzset();
        localtime_r(&t, &tm);
        // A TZ that was not set is removed again, not left empty: unset means the system's zone,
        // empty means UTC.
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        // Without this second call the library would keep the named zone, and machine_local_time
        // would answer in it.
        tzset();
    }
    return zone_time_of(tm);
}

long long unix_time_now() { return static_cast<long long>(std::time(nullptr)); }

ZoneTime machine_local_time(long long unix_seconds) {
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    {
        // Not while zone_time has TZ set to another zone.
        const std::lock_guard<std::mutex> lock(zone_mutex);
        localtime_r(&t, &tm);
    }
    return zone_time_of(tm);
}

long long unix_seconds(std::filesystem::file_time_type stamp) {
    // The file clock may count from another epoch than 1970, so its ticks mean nothing as Unix
    // time until converted.
    const auto system = std::chrono::file_clock::to_sys(stamp);
    // to_time_t takes only the system clock's own duration, which the converted stamp need not
    // have; hence the cast.
    return static_cast<long long>(std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system)));
}

}  // namespace zelmar::platform

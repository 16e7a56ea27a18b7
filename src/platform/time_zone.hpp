#pragma once
// Civil time in a named zone of the machine's zone database (Debian's tzdata, the IANA names
// such as Europe/Madrid), through the C library's zone functions; and the time now.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/failure.hpp"

namespace zelmar::platform {

// Why a zone name cannot be used, stated ("no zone Mars/Olympus in /usr/share/zoneinfo"), or
// nothing.
// A name is looked up only under the zone database ($TZDIR, else /usr/share/zoneinfo): one
// that would lead out of it (an absolute path, "..") is refused.
[[nodiscard]] Failure time_zone_fault(std::string_view zone);

struct ZoneTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long utc_offset_s = 0;      // east of Greenwich
    std::string abbreviation;   // "CET", "CEST", "UTC"
};
// The civil time in the zone (one the fault above passes) at whole seconds since 1970 UTC.
ZoneTime zone_time(std::string_view zone, long long unix_seconds);

// Whole seconds since 1970 UTC, now.
long long unix_time_now();

// The civil time of the machine's own zone ($TZ, else the system's) at whole seconds since 1970
// UTC.
ZoneTime machine_local_time(long long unix_seconds);

// A file's time stamp as whole seconds since 1970 UTC (rounded down).
long long unix_seconds(std::filesystem::file_time_type stamp);

}  // namespace zelmar::platform

#include "data/world_map_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>
#include <optional>
#include <queue>

namespace zelmar::data {
namespace {

// A margin on the whole globe's 2 degrees, so that rounding in the plot cannot make an
// outline we cut into pieces one that it would have passed over.
constexpr double kKeepWholeSize = 2.5;

// Room left in every piece for the 58 copies that record 994 may get.
constexpr size_t kMaxPiecePoints = static_cast<size_t>(kMaxPointsPerRecord - kLateStartPoints);

constexpr int kCloseGap = 2;  // 1/120 degree: ends this close make an outline

struct UnitVector {
    double x, y, z;
};

UnitVector unit_vector(MapPoint p) {
    constexpr double kRadPerUnit = std::numbers::pi / (180.0 * 90.0);
    const double lon = p.lon * kRadPerUnit;
    const double lat = p.lat * kRadPerUnit;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double angle_deg(const UnitVector& a, const UnitVector& b) {
    const double cx = a.y * b.z - a.z * b.y;
    const double cy = a.z * b.x - a.x * b.z;
    const double cz = a.x * b.y - a.y * b.x;
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 180.0 / std::numbers::pi;
}

bool is_closed(const MapPolyline& line, size_t from, size_t to) { return line[from] == line[to]; }

// A stretch [start, end] of coastline or border line `line`.
struct Piece {
    size_t line;
    size_t start;
    size_t end;
    bool splittable;
};

// Index ranges of split_by_reach.
std::vector<Piece> reach_pieces(const MapPolyline& line, size_t line_no, double max_reach_deg) {
    if (line.size() < 2) return {{line_no, 0, 0, false}};
    std::vector<Piece> pieces;
    size_t start = 0;
    UnitVector origin = unit_vector(line[0]);
    for (size_t i = 1; i < line.size(); ++i) {
        const bool too_far = angle_deg(origin, unit_vector(line[i])) > max_reach_deg;
        const bool too_long = i - start + 1 > kMaxPiecePoints;
        if (!too_far && !too_long) continue;
        if (i - 1 > start) {
            pieces.push_back({line_no, start, i - 1, true});
            start = i - 1;
            origin = unit_vector(line[start]);
        }
        if (angle_deg(origin, unit_vector(line[i])) > max_reach_deg) {
            // One segment longer than the reach is a piece of its own: with no point between
            // its ends there is nothing that passing it over could lose.
            pieces.push_back({line_no, start, i, true});
            start = i;
            origin = unit_vector(line[start]);
        }
    }
    if (start < line.size() - 1) pieces.push_back({line_no, start, line.size() - 1, true});
    return pieces;
}

// Where to cut a piece in two so that neither half is closed (a closed half could be taken
// for a small outline and passed over); none when the piece is too short or no cut will do.
std::optional<size_t> middle_cut(const MapPolyline& line, const Piece& p) {
    if (p.end - p.start < 2) return std::nullopt;
    const size_t mid = p.start + (p.end - p.start) / 2;
    for (size_t step = 0; step < p.end - p.start; ++step) {
        for (const size_t cut : {mid + step, mid - step}) {
            if (cut <= p.start || cut >= p.end) continue;
            if (!is_closed(line, p.start, cut) && !is_closed(line, cut, p.end)) return cut;
        }
    }
    return std::nullopt;
}

// A part of a longer line that happens to end where it began is cut once more.
void cut_closed_parts(const MapPolyline& line, std::vector<Piece>& pieces) {
    std::vector<Piece> out;
    for (const Piece& p : pieces) {
        const bool part = p.start > 0 || p.end < line.size() - 1;
        std::optional<size_t> cut;
        if (part && is_closed(line, p.start, p.end)) cut = middle_cut(line, p);
        if (cut) {
            out.push_back({p.line, p.start, *cut, p.splittable});
            out.push_back({p.line, *cut, p.end, p.splittable});
        } else {
            out.push_back(p);
        }
    }
    pieces = std::move(out);
}

// The pieces of one line: kept whole when the plot treats it as a small outline, else cut
// to the reach.
std::vector<Piece> pieces_of(const MapPolyline& line, size_t line_no) {
    const bool small_outline = skipped_as_small_outline(line, kKeepWholeSize);
    if (small_outline) return {{line_no, 0, line.size() - 1, false}};
    std::vector<Piece> pieces = reach_pieces(line, line_no, kMaxReachDeg);
    cut_closed_parts(line, pieces);
    return pieces;
}

// Cuts the piece that reaches farthest in two until there are `target` pieces.
void cut_to_count(const std::vector<MapPolyline>& lines, std::vector<Piece>& pieces, size_t target) {
    auto reach = [&](const Piece& p) { return reach_deg(lines[p.line], p.start, p.end); };
    using Entry = std::pair<double, size_t>;  // reach, index into pieces
    std::priority_queue<Entry> queue;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].splittable) queue.push({reach(pieces[i]), i});
    while (pieces.size() < target && !queue.empty()) {
        const size_t i = queue.top().second;
        queue.pop();
        const Piece whole = pieces[i];
        const auto cut = middle_cut(lines[whole.line], whole);
        if (!cut) continue;
        pieces[i] = {whole.line, whole.start, *cut, true};
        pieces.push_back({whole.line, *cut, whole.end, true});
        queue.push({reach(pieces[i]), i});
        queue.push({reach(pieces.back()), pieces.size() - 1});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.line != b.line ? a.line < b.line : a.start < b.start;
    });
}

// How large a piece looks on the globe, degrees: for choosing which pieces stay among the
// first records when there are too many.
double apparent_size_deg(const MapPolyline& line, const Piece& p) {
    int west = line[p.start].lon, east = west, south = line[p.start].lat, north = south;
    for (size_t i = p.start; i <= p.end; ++i) {
        west = std::min<int>(west, line[i].lon);
        east = std::max<int>(east, line[i].lon);
        south = std::min<int>(south, line[i].lat);
        north = std::max<int>(north, line[i].lat);
    }
    const double mid_lat_rad = (south + north) / 2.0 / 90.0 * std::numbers::pi / 180.0;
    return std::max((east - west) / 90.0 * std::cos(mid_lat_rad), (north - south) / 90.0);
}

MapPolyline piece_points(const std::vector<MapPolyline>& lines, const Piece& p) {
    const MapPolyline& line = lines[p.line];
    return MapPolyline(line.begin() + static_cast<std::ptrdiff_t>(p.start),
                       line.begin() + static_cast<std::ptrdiff_t>(p.end) + 1);
}

}  // namespace

MapPolyline to_map_polyline(const Pn2Polyline& line) {
    MapPolyline out;
    if (line.nodes.empty()) return out;
    auto convert = [](int v) { return static_cast<std::int16_t>(std::lround(v * 0.75)); };
    for (const Pn2Node& n : line.nodes) {
        const MapPoint p{convert(n.lon), convert(n.lat)};
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    }
    const Pn2Node& a = line.nodes.front();
    const Pn2Node& b = line.nodes.back();
    const int gap = std::max(std::abs(a.lat - b.lat), std::abs(a.lon - b.lon));
    const bool ring = line.kind != Pn2Kind::line;
    if ((ring || gap <= kCloseGap) && out.size() > 1 && !(out.front() == out.back()))
        out.push_back(out.front());
    return out;
}

bool skipped_as_small_outline(const MapPolyline& line, double size_deg) {
    if (line.empty() || !(line.front() == line.back())) return false;
    int west = line[0].lon, east = west, south = line[0].lat, north = south;
    for (const MapPoint& p : line) {
        west = std::min<int>(west, p.lon);
        east = std::max<int>(east, p.lon);
        south = std::min<int>(south, p.lat);
        north = std::max<int>(north, p.lat);
    }
    // The plot takes the first latitude in radians as raw / 5200.
    const double lon_limit = size_deg / std::cos(line[0].lat / 5200.0);
    return (east - west) / 90.0 <= lon_limit && (north - south) / 90.0 <= size_deg;
}

double reach_deg(const MapPolyline& line, size_t from, size_t to) {
    const UnitVector origin = unit_vector(line[from]);
    double reach = 0;
    for (size_t i = from + 1; i <= to; ++i) reach = std::max(reach, angle_deg(origin, unit_vector(line[i])));
    return reach;
}

std::vector<MapPolyline> split_by_reach(const MapPolyline& line, double max_reach_deg) {
    std::vector<MapPolyline> out;
    if (line.empty()) return out;
    const std::vector<MapPolyline> lines{line};
    for (const Piece& p : reach_pieces(line, 0, max_reach_deg)) out.push_back(piece_points(lines, p));
    return out;
}

WorldLayout lay_out_world(const std::vector<MapPolyline>& coastlines,
                          const std::vector<MapPolyline>& borders) {
    WorldLayout layout;
    std::vector<Piece> drawable;
    std::vector<size_t> undrawn;
    for (size_t i = 0; i < coastlines.size(); ++i) {
        const MapPolyline& line = coastlines[i];
        if (line.empty()) continue;
        if (skipped_as_small_outline(line, kNeverDrawnOutlineSize)) {
            undrawn.push_back(i);
            continue;
        }
        for (const Piece& p : pieces_of(line, i)) drawable.push_back(p);
    }
    cut_to_count(coastlines, drawable, kCoastlineRecords);

    // Too many even uncut: the smallest pieces go after the borders, where magnified
    // globes still draw them.
    std::vector<Piece> overflow;
    if (drawable.size() > static_cast<size_t>(kCoastlineRecords)) {
        std::vector<size_t> by_size(drawable.size());
        std::iota(by_size.begin(), by_size.end(), size_t{0});
        std::stable_sort(by_size.begin(), by_size.end(), [&](size_t x, size_t y) {
            return apparent_size_deg(coastlines[drawable[x].line], drawable[x]) >
                   apparent_size_deg(coastlines[drawable[y].line], drawable[y]);
        });
        std::vector<bool> keep(drawable.size(), false);
        for (size_t k = 0; k < static_cast<size_t>(kCoastlineRecords); ++k) keep[by_size[k]] = true;
        std::vector<Piece> kept;
        for (size_t i = 0; i < drawable.size(); ++i) (keep[i] ? kept : overflow).push_back(drawable[i]);
        drawable = std::move(kept);
    }

    for (const Piece& p : drawable) {
        layout.records.push_back(piece_points(coastlines, p));
        layout.farthest_reach_deg = std::max(layout.farthest_reach_deg, reach_deg(coastlines[p.line], p.start, p.end));
    }
    layout.coastline_pieces = static_cast<int>(drawable.size());
    for (size_t i = 0; i < drawable.size(); ++i)
        if (i == 0 || drawable[i].line != drawable[i - 1].line) ++layout.drawable_coastlines;
    size_t next_undrawn = 0;
    while (layout.records.size() < static_cast<size_t>(kCoastlineRecords) && next_undrawn < undrawn.size()) {
        layout.records.push_back(coastlines[undrawn[next_undrawn++]]);
        ++layout.undrawn_in_first;
    }
    while (layout.records.size() < static_cast<size_t>(kCoastlineRecords)) {
        // One point is a closed outline of no size: passed over on every globe.
        layout.records.push_back({MapPoint{0, 0}});
        ++layout.filler_records;
    }

    for (size_t i = 0; i < borders.size(); ++i) {
        if (borders[i].empty()) continue;
        for (const Piece& p : pieces_of(borders[i], i)) {
            layout.records.push_back(piece_points(borders, p));
            ++layout.border_records;
        }
    }
    for (const Piece& p : overflow) layout.records.push_back(piece_points(coastlines, p));
    layout.overflow_records = static_cast<int>(overflow.size());
    for (; next_undrawn < undrawn.size(); ++next_undrawn) {
        layout.records.push_back(coastlines[undrawn[next_undrawn]]);
        ++layout.undrawn_outlines;
    }
    pad_partly_drawn_records(layout.records);
    return layout;
}

void pad_partly_drawn_records(std::vector<MapPolyline>& records) {
    if (records.size() >= static_cast<size_t>(kLateStartRecord)) {
        MapPolyline& r = records[kLateStartRecord - 1];
        r.insert(r.begin(), kLateStartPoints, r.front());
    }
    if (records.size() >= static_cast<size_t>(kEarlyEndRecord)) {
        MapPolyline& r = records[kEarlyEndRecord - 1];
        r.insert(r.end(), kEarlyEndPoints, r.back());
    }
}

}  // namespace zelmar::data

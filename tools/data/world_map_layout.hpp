#pragma once
// How the coastlines and borders of Natural Earth become the records of world.inx.
//
// The plot draws a record as one unbroken polyline: there is no pen-up, so two coastlines
// can share a record only by drawing a false line between them. It also passes over a whole
// record when its first and last points lie well behind the limb, and over a closed outline
// smaller than 2 degrees (0.5 on magnified globes). So long coastlines are cut into pieces
// whose points all stay near the piece's first point, small closed outlines are kept whole,
// and outlines no globe ever draws are kept out of the first 940 records.
#include <vector>

#include "data/pn2_reader.hpp"
#include "data/world_map_files.hpp"

namespace zelmar::data {

using review::kCoastlineRecords;  // records drawn in white on every globe
using review::kEarlyEndPoints;
using review::kEarlyEndRecord;    // the plot leaves out its last 5 points
using review::kLateStartPoints;
using review::kLateStartRecord;   // the plot draws it from its 59th point on

// The plot's closed-outline sizes t, degrees: whole globe, and magnified globes.
inline constexpr double kGlobeOutlineSize = 2.0;
inline constexpr double kMagnifiedOutlineSize = 0.5;
// Closed outlines up to this size are passed over on every globe; a little under 0.5 so
// that rounding in the plot cannot bring one back.
inline constexpr double kNeverDrawnOutlineSize = 0.49;

// A record is passed over when both its ends have z <= -0.2 (0.2 below the horizon as sines
// go, 11.5 degrees): a piece whose points all lie within 10 degrees of its first point then
// has nothing on the visible side either. The margin covers the plot's geocentric latitude.
inline constexpr double kMaxReachDeg = 10.0;

// Natural Earth's 1/120 degree to 1/90 degree, repeated points dropped. Rings are closed;
// so is a line whose ends are at most 2/120 degree apart: most island outlines of the
// coastline file stop one step short of their first point, and only a closed outline can be
// passed over as small.
MapPolyline to_map_polyline(const Pn2Polyline& line);

// The plot's test for passing over a record: closed (first point = last point), longitude
// extent at most size / cos(first latitude), latitude extent at most size.
bool skipped_as_small_outline(const MapPolyline& line, double size_deg);

// The largest angle, degrees, between the first point of points[from..to] and any of them.
double reach_deg(const MapPolyline& line, size_t from, size_t to);

// Cuts a polyline into pieces of at most max_reach_deg, each starting where the last ended.
std::vector<MapPolyline> split_by_reach(const MapPolyline& line, double max_reach_deg);

struct WorldLayout {
    std::vector<MapPolyline> records;  // in file order, already padded for 994 and 1128
    int coastline_pieces = 0;          // coastline records among the first 940
    int drawable_coastlines = 0;       // the source coastlines they come from
    double farthest_reach_deg = 0;     // of those pieces, for the builder's summary
    int undrawn_in_first = 0;          // never-drawn outlines used to fill the first 940
    int filler_records = 0;            // one-point records that fill the first 940
    int border_records = 0;            // from record 941 on
    int overflow_records = 0;          // coastline pieces that did not fit, after the borders
    int undrawn_outlines = 0;          // small closed outlines that no globe draws, at the end
};

// Records 1 to 940: every coastline a globe can draw, cut as above and cut further (the
// piece reaching farthest first) until they fill the 940 records; then the borders; then
// the small closed outlines that the plot passes over on every globe.
WorldLayout lay_out_world(const std::vector<MapPolyline>& coastlines,
                          const std::vector<MapPolyline>& borders);

// Records 994 and 1128 get copies of their first (58) and last (5) points, so what the plot
// draws of them is the whole polyline and a reader of every point draws nothing more.
void pad_partly_drawn_records(std::vector<MapPolyline>& records);

}  // namespace zelmar::data

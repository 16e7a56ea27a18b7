// The pictures of the review (F8 of Menu 3.4 and zelmar3 plot) from OCCELMNT records: each
// event the plot pass selects is drawn, the asteroid's globe, path and minute marks or the
// planet's figure with its two globes. The first byte picks the magnification (1 to 16, its low
// three bits) and whether the observer is blank (bit 3); the next two the observer's east
// longitude and latitude; the rest is the file. The tree holds a small map, so that the
// coastlines and cities are projected as well.
#include <string>

#include "../tests/test_support/scripted_platform.hpp"
#include "fuzz_support.hpp"
#include "review/event_display.hpp"
#include "review/selection.hpp"

using namespace zelmar;

namespace {

void put_le16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Three polylines round the globe (a coast along the equator, one along a meridian, a closed
// outline) and three cities.
void put_small_map(const fuzz::FuzzTree& tree) {
    std::string points, index;
    const auto polyline = [&](int first_lon, int first_lat, int step_lon, int step_lat, int count) {
        const int first = static_cast<int>(points.size() / 4) + 1;
        for (int k = 0; k < count; ++k) {
            put_le16(points, first_lon + k * step_lon);
            put_le16(points, first_lat + k * step_lat);
        }
        for (int b = 0; b < 4; ++b) index += static_cast<char>((first >> (8 * b)) & 0xFF);
        put_le16(index, count);
        put_le16(index, first_lon);
        put_le16(index, first_lon + (count - 1) * step_lon);
        put_le16(index, first_lat);
        put_le16(index, first_lat + (count - 1) * step_lat);
    };
    polyline(-16000, 0, 400, 10, 80);
    polyline(1800, -7000, 0, 200, 70);
    polyline(900, 900, 0, 0, 3);
    tree.put("qorvin/world.inx", index);
    tree.put("qorvin/world.dat", points);
    tree.put("qorvin/cities.big", "151.2 -33.9 Sydney\r\n-3.7 40.4 Madrid\r\n0 0 Nowhere\r\n");
}

const fuzz::FuzzTree& picture_tree() {
    static const fuzz::FuzzTree& tree = []() -> const fuzz::FuzzTree& {
        const fuzz::FuzzTree& t = fuzz::fuzz_tree();
        put_small_map(t);
        return t;
    }();
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const fuzz::FuzzTree& tree = picture_tree();
    const auto p = test_support::scripted_platform(tree.root(), "");
    p->files.set_trap([](int) { return platform::TrapAnswer::skip; });
    events::ReviewValues values;
    static constexpr short kMagnifications[8] = {1, 2, 4, 8, 16, 1, 2, 4};
    values.plot_magnification = kMagnifications[data[0] & 7];
    events::ReviewCriteria& c = values.criteria;
    c.duration_text = "0";
    c.mag_drop_text = "0";
    c.distance_text = "   ";
    if ((data[0] & 8) == 0) {
        c.longitude_text = std::to_string(static_cast<int>(data[1]) * 360 / 256 - 180);
        c.latitude_text = std::to_string(static_cast<int>(data[2]) * 180 / 256 - 90);
    }
    c.take_values();
    review::EventPass pass(platform::TextInput(std::string(fuzz::as_text(data + 3, size - 3))), review::PassKind::plots,
                           values);
    for (int shown = 0; shown < 4;) {
        const review::EventPass::Step step = pass.next();
        if (step != review::EventPass::Step::event) break;
        const events::EventView& e = pass.view();
        if (review::plot_fault(e)) continue;  // named, not drawn, as the menu does
        events::ReviewValues v = values;
        v.quadrant = e.quadrant;
        if (pass.use() == review::EventUse::show_asteroid) review::show_asteroid_event(*p, e, v);
        else if (pass.use() == review::EventUse::show_planet) review::show_planet_event(*p, e, v);
        else continue;
        (void)review::picture_name(e);
        ++shown;
    }
    return 0;
}

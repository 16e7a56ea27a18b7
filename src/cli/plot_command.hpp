#pragma once
// The pictures of the plot pass (F8 of Menu 3.4) without a screen, for web pages and reports:
//   zelmar3 [--root DIR] plot --ext EXT --site LON,LAT [criteria] [--magnification N] --out DIR
// Every event the pass would show for the same criteria is drawn by the same code and written
// as DIR/<date>-<time>-<object>-<star>.png, the same pixels as the menu's picture.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"

#include "cli/command_line.hpp"

namespace zelmar::cli {

// Draws the picture of one event on the canvas as the plot pass shows it with these values:
// an asteroid's globe with its path and finder chart, or a planet.
void draw_plot_picture(platform::Platform& p, const events::EventView& event, const events::ReviewValues& values);

extern const FormRun run_plot_command;

std::string plot_command_usage();

}  // namespace zelmar::cli

#pragma once
// The finder chart of an occulted star: the catalogue stars within about a degree of it as
// white dots sized by magnitude, in a framed black square in one corner of the graphics
// screen, labelled with the chart of the printed atlas "Vormidexan" that shows the star.
// Catalogue places (J2000.0) without proper motion.
#include <string>

#include "platform/platform.hpp"

namespace zelmar::catalogue {

// Where the chart stands on the graphics screen for a quadrant: the centre of its square, half
// its side, and the pixel rows of its label below the square, all in pixels.
struct FinderChartFrame {
    int cx = 0, cy = 0;
    int half = 90;
    int label_below = 10;
};
FinderChartFrame finder_chart_frame(int quadrant);

// The chart about the star at ra0, dec0 (radians). quadrant (0-3, the side of the plot the
// path runs on) chooses the corner: left when it is 0 or 1, top when it is odd.
void draw_finder_chart(platform::Platform& p, float ra0, float dec0, int quadrant);

// The atlas chart ("C01" ... "C94") of a place, radians.
std::string atlas_chart_number(float ra, float dec);

// The dot radius of a star of magnitude m, pixels.
float finder_dot_radius(float magnitude);

}  // namespace zelmar::catalogue

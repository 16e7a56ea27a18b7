#pragma once
// Turns a planet's spherical series (L, B, R) into the rectangular series of its planet file
// by series algebra:
//
//   L = lambda0 + n T + dL        (lambda0, n: the constant terms of L0 and L1)
//   X + iY = R cos B e^(i(lambda0 + n T)) e^(i dL),   Z = R sin B
//
// with cos B, sin B and e^(i dL) as power series of the small series B and dL. The result is
// exact but for the terms dropped below the threshold, so the file reproduces the spherical
// series to that level.
#include <vector>

#include "data/planet_series_file.hpp"
#include "data/vsop87_series.hpp"

namespace zelmar::data {

// The level below which the builder drops a rectangular term, as a fraction of the planet's
// mean distance: the level at which the spherical series themselves end. The files then
// stay within a few parts in 1e9 of the spherical series over 1800-2200, with 4,000 to
// 35,000 terms a planet.
inline constexpr double kPlanetSeriesRelativeThreshold = 1e-11;

// kPlanetSeriesRelativeThreshold times the constant term of R0 (AU).
double planet_series_threshold_au(const VsopPlanet& planet);

// The rectangular terms of the planet, none below threshold_au, in decreasing order of
// amplitude (ties by coordinate, power and frequency, so the files are reproducible).
std::vector<PlanetSeriesTerm> rectangular_series(const VsopPlanet& planet, double threshold_au);

}  // namespace zelmar::data

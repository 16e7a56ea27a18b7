#pragma once
// The angle constants of every room: pi and the degrees in a radian. They live in time/, the
// lowest room that turns angles (the sidereal time is worked in radians and given in degrees),
// so that every room above it uses the same values.
//
// The program's degrees per radian is the 16-figure value 57.29577951308238, a few units in
// the last place above 180 / pi. A number of formulas keep the shorter factor they were first
// written with (57.296, 57.295, 57.29578, ...): their results, and with them the files,
// screens and pictures the program makes, depend on those last bits. Each such factor is
// named below for the figures it keeps and stays where it was used; none is to be "tidied"
// into another (the byte-identical outputs and the search reference tests would show it).
#include <numbers>

namespace zelmar::time {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
// Pi in the 32-bit arithmetic of the pictures and the Moon.
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kTwoPiF = 2 * kPiF;

// Radians per degree and arc seconds per radian from pi itself, for the data-tree builder's
// conversions of the catalogues' degrees.
inline constexpr double kRadiansPerDegree = kPi / 180;
inline constexpr double kArcsecondsPerRadian = 180 * 3600 / kPi;

// The stars' proper motions are given in units of 0.0001 second of time (right ascension,
// times 15: of 0.0001") and of 0.001" (declination) a year; these turn them into radians.
inline constexpr double kTenThousandthArcsecondsPerRadian = 2062648062.47;
inline constexpr double kMilliarcsecondsPerRadian = 206264806.247;

// Degrees per radian, as the program has always carried it (not 180 / pi to the last bit).
inline constexpr double kDegreesPerRadian = 57.29577951308238;
// The same in 32 bits: the single-precision formulas (pictures, maps, finder charts, the
// Earth's turn in the review) use it. It is the float that 57.29578f denotes as well.
inline constexpr float kDegreesPerRadianF = static_cast<float>(kDegreesPerRadian);

// The shortened factors (see above), each for the formulas that were written with it:
// 15 figures: the reduction of an angle in degrees of the planetary theory.
inline constexpr double kDegreesPerRadian15Figures = 57.2957795130823;
// 9 figures: the Moon's and Pluto's series.
inline constexpr double kDegreesPerRadian9Figures = 57.2957795;
// 7 figures: the outline (flattening) of a planet's disc.
inline constexpr double kDegreesPerRadian7Figures = 57.29578;
// 6 figures, 32-bit: the arcsine of the ground path.
inline constexpr float kDegreesPerRadian6FiguresF = 57.2958f;
// 5 figures rounded: the Sun's terms of the ground path and the observer's place against
// the sidereal time in the apparent place.
inline constexpr double kDegreesPerRadian5Figures = 57.296;
// 5 figures rounded, 32-bit: the position angle of a planet's contacts.
inline constexpr float kDegreesPerRadian5FiguresF = 57.296f;
// 5 figures cut (not rounded): an asteroid's phase angle from its elongation, and the
// tilt of Saturn's rings in its magnitude.
inline constexpr double kDegreesPerRadian5FiguresCut = 57.295;
// 5 figures cut, 32-bit: the elongation of the star from the Sun in the review.
inline constexpr float kDegreesPerRadian5FiguresCutF = 57.295f;

// A quarter turn written to 8 figures in 32 bits (one unit in the last place below
// kPiF / 2): the terminator of a planet's disc.
inline constexpr float kQuarterTurn8FiguresF = 1.5707963f;

static_assert(kDegreesPerRadian != 180 / std::numbers::pi, "the program's own factor");
static_assert(kDegreesPerRadianF == 57.29578f && kDegreesPerRadianF == 57.295779f, "the 32-bit factor");
static_assert(kPiF == 3.14159265f && 2 * kPiF == 6.2831853f, "the 32-bit pi");
static_assert(kQuarterTurn8FiguresF != kPiF / 2, "the terminator's own quarter turn");

}  // namespace zelmar::time

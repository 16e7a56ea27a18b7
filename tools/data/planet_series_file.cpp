/*
 * Converts planet series terms to and from 26-byte records and sums a series at a given date. The
 * whole-file functions go record by record through the single-term ones and keep the order of the
 * terms. Coordinate and power are range-checked in both directions, which matters because
 * evaluate_planet_series uses them as array indices without a check of its own.
 */
#include "data/planet_series_file.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace zelmar::data {

namespace {

// Shifting puts the lowest byte first whatever the byte order of the host. 1.0 becomes six zero
// bytes, then F0 and 3F.
void put_double(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

double get_double(const char* in) {
    std::uint64_t bits = 0;
    // The cast to unsigned char comes first: where char is signed, a byte such as F0 would
    // otherwise be sign-extended and set all the higher bits.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return std::bit_cast<double>(bits);
}

int get_digit(char c, int low, int high) {
    const int digit = c - '0';
    if (digit < low || digit > high) throw std::runtime_error("planet series record: bad digit field");
    return digit;
}

}  // namespace

std::array<char, kPlanetSeriesRecordBytes> encode_planet_series_term(const PlanetSeriesTerm& term) {
    // Checked before anything is written, since each value has to fit one ASCII digit that
    // get_digit will accept again.
    if (term.coordinate < 1 || term.coordinate > 3 || term.power < 0 || term.power > 5)
        throw std::invalid_argument("planet series term: coordinate 1-3 and power 0-5 only");
    std::array<char, kPlanetSeriesRecordBytes> record{};
    record[0] = static_cast<char>('0' + term.coordinate);
    record[1] = static_cast<char>('0' + term.power);
    put_double(&record[2], term.amplitude);
    put_double(&record[10], term.phase);
    put_double(&record[18], term.frequency);
    return record;
}

PlanetSeriesTerm decode_planet_series_term(std::string_view record) {
    // A longer view is accepted and only its first 26 bytes are used.
    if (record.size() < kPlanetSeriesRecordBytes) throw std::runtime_error("planet series record: short");
    return {get_digit(record[0], 1, 3), get_digit(record[1], 0, 5), get_double(&record[2]), get_double(&record[10]),
            get_double(&record[18])};
}

std::string encode_planet_series(const std::vector<PlanetSeriesTerm>& terms) {
    std::string bytes;
    bytes.reserve(terms.size() * kPlanetSeriesRecordBytes);
    for (const PlanetSeriesTerm& term : terms) {
        const auto record = encode_planet_series_term(term);
        bytes.append(record.data(), record.size());
    }
    return bytes;
}

std::vector<PlanetSeriesTerm> decode_planet_series(std::string_view bytes) {
    // A length of 53 bytes, two records and one byte over, is refused before any decoding. Empty
    // input passes and gives an empty list.
    if (bytes.size() % kPlanetSeriesRecordBytes != 0)
        throw std::runtime_error("planet series file: length is not a whole number of 26-byte records");
    std::vector<PlanetSeriesTerm> terms;
    terms.reserve(bytes.size() / kPlanetSeriesRecordBytes);
    for (size_t at = 0; at < bytes.size(); at += kPlanetSeriesRecordBytes)
        terms.push_back(decode_planet_series_term(bytes.substr(at, kPlanetSeriesRecordBytes)));
    return terms;
}

// Terms built by hand need a coordinate of 1 to 3 and a power of 0 to 5, or the indexing leaves
// the arrays.
std::array<double, 3> evaluate_planet_series(const std::vector<PlanetSeriesTerm>& terms, double jd) {
    // For jd 2488070, 36525 days after the epoch, t is 0.1, so a term of power 2 is scaled by
    // 0.01.
    const double t = (jd - 2451545.0) / 365250;
    double t_power[6] = {1};
    for (int k = 1; k < 6; ++k) t_power[k] = t_power[k - 1] * t;
    std::array<double, 3> sum{};
    // Floating-point sums depend on the order of addition, so reordering the terms can change the
    // last digits.
    for (const PlanetSeriesTerm& term : terms)
        sum[term.coordinate - 1] += term.amplitude * std::cos(term.phase + term.frequency * t) * t_power[term.power];
    return sum;
}

}  // namespace zelmar::data

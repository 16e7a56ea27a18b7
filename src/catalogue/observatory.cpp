/*
 * Converts between six-byte records and three signed numbers, and reads or writes one record by
 * its code. The first record belongs to code 0, hence code + 1 in both directions. Reading turns
 * failures into a zero record, while writing hands them to the caller.
 */
#include "catalogue/observatory.hpp"

#include <string>

#include "ui/formats.hpp"

namespace zelmar::catalogue {

namespace {

std::int16_t int16_at(std::string_view bytes, size_t offset) {
    // Going through unsigned char stops a byte of 128 or more from spreading its sign into the
    // other half: 56 FF (hex) becomes FF56, which is -170.
    const auto lo = static_cast<unsigned char>(bytes[offset]);
    const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void put_int16(std::string& bytes, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
}

}  // namespace

ObservatoryRecord decode_observatory(std::string_view bytes) {
    ObservatoryRecord r;
    // Short input gives zeros, which also keeps int16_at within the bytes.
    if (bytes.size() < kObservatoryRecordBytes) return r;
    r.east_longitude_centideg = int16_at(bytes, 0);
    r.neg_rho_cos_phi = int16_at(bytes, 2);
    r.neg_rho_sin_phi = int16_at(bytes, 4);
    return r;
}

std::string encode_observatory(const ObservatoryRecord& r) {
    std::string bytes;
    put_int16(bytes, r.east_longitude_centideg);
    put_int16(bytes, r.neg_rho_cos_phi);
    put_int16(bytes, r.neg_rho_sin_phi);
    return bytes;
}

ObservatoryRecord read_observatory(platform::Files& files, int code) {
    platform::RecordFile file;
    if (files.open_record_file(kObservatoryFile, kObservatoryRecordBytes, file)) return {};
    std::string bytes;
    if (file.read(code + 1, bytes)) return {};
    return decode_observatory(bytes);
}

platform::Failure write_observatory(platform::Files& files, int code, const ObservatoryRecord& record) {
    platform::RecordFile file;
    if (platform::Failure failure = files.open_record_file(kObservatoryFile, kObservatoryRecordBytes, file)) return failure;
    return file.write(code + 1, encode_observatory(record));
}

bool observatory_known(platform::Files& files, std::string_view code_text) {
    std::string digits = ui::trimmed(code_text);
    if (digits.empty()) digits = "0";
    // At most three digits get through, so std::stoi cannot throw and the code lies in 0..999.
    if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const int code = std::stoi(digits);
    if (code == kGeocentreCode) return true;
    const ObservatoryRecord r = read_observatory(files, code);
    // The longitude does not count: a record holding only a longitude has no place.
    return r.neg_rho_cos_phi != 0 || r.neg_rho_sin_phi != 0;
}

}  // namespace zelmar::catalogue

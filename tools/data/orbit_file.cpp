#include "data/orbit_file.hpp"

#include <zlib.h>

#include <array>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "data/kstars_asteroids.hpp"
#include "data/mpcorb.hpp"

namespace zelmar::data {

namespace {

using nlohmann::json;

// A read-only stream buffer over zlib's gzread, which passes a file that is not compressed
// through unchanged.
class GzBuffer : public std::streambuf {
public:
    explicit GzBuffer(const std::filesystem::path& path) : file_(gzopen(path.c_str(), "rb")) {
        // zlib accepts a new buffer size only before the first read from the file.
        if (file_) gzbuffer(file_, 1 << 17);
    }
    ~GzBuffer() override {
        if (file_) gzclose(file_);
    }
    // The destructor closes the handle, so a copy would close it a second time.
    GzBuffer(const GzBuffer&) = delete;
    GzBuffer& operator=(const GzBuffer&) = delete;
    bool is_open() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    bool compressed() const { return file_ && gzdirect(file_) == 0; }

protected:
    // Runs when the buffered bytes are used up and replaces them with the next block. to_int_type
    // keeps a byte of value 0xFF from being taken for the end of the file.
    int_type underflow() override {
        if (!file_) return traits_type::eof();
        const int n = gzread(file_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
        if (n <= 0) {
            // A stream cut short ends without a read error; zlib tells it afterwards.
            int error = Z_OK;
            gzerror(file_, &error);
            if (n < 0 || error != Z_OK) failed_ = true;
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    gzFile file_;
    bool failed_ = false;
    std::array<char, 1 << 16> buffer_{};
};

class GzStream : public std::istream {
public:
    // The base class is constructed before buffer_ exists, so it starts with no buffer and gets it
    // here. rdbuf also clears the error state, which is why failbit is set after it.
    explicit GzStream(const std::filesystem::path& path) : std::istream(nullptr), buffer_(path) {
        rdbuf(&buffer_);
        if (!buffer_.is_open()) setstate(std::ios::failbit);
    }
    const GzBuffer& buffer() const { return buffer_; }

private:
    GzBuffer buffer_;
};

std::string text_of(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// The bytes one object of the export may take at most (each is about 600): the parser holds an
// object whole until its end, and a file of one endless object would be held in memory whole.
constexpr std::streamsize kLongestJsonObject = 16 << 20;

// A stream buffer that passes another one's bytes on until more than kLongestJsonObject have
// gone by since the last object taken, and then ends.
class ObjectBudget : public std::streambuf {
public:
    explicit ObjectBudget(std::streambuf& source) : source_(source) {}
    // An object was taken: the budget starts again from what is still unread.
    void object_taken() { spent_ = egptr() - gptr(); }
    bool exceeded() const { return exceeded_; }

protected:
    int_type underflow() override {
        if (spent_ > kLongestJsonObject) {
            exceeded_ = true;
            return traits_type::eof();
        }
        const std::streamsize n = source_.sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (n <= 0) return traits_type::eof();
        spent_ += n;
        setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::streambuf& source_;
    std::streamsize spent_ = 0;
    bool exceeded_ = false;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace

// The stream owns its buffer and file handle. A file that cannot be opened does not throw here;
// the caller has to test the stream.
std::unique_ptr<std::istream> open_maybe_gzipped(const std::filesystem::path& path) {
    return std::make_unique<GzStream>(path);
}

std::optional<AsteroidElements> parse_mpc_json_orbit(const json& o) {
    if (!o.is_object()) return std::nullopt;
    auto field = [&](const char* name) -> std::optional<double> {
        const auto it = o.find(name);
        return it == o.end() ? std::nullopt : json_number(*it);
    };
    // "Number" is written "(136199)"; an unnumbered object has none.
    const auto number_it = o.find("Number");
    if (number_it == o.end()) return std::nullopt;
    // "(136199)" leaves "136199". A value that is neither an integer nor a string gives empty text
    // and is refused by the length test below.
    std::string digits;
    if (number_it->is_number_integer()) digits = std::to_string(number_it->get<long>());
    else
        for (char c : text_of(*number_it))
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
            else if (c != '(' && c != ')' && c != ' ') return std::nullopt;
    // Nine digits at most reach 999999999, which fits even a 32-bit long, so std::stol cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    const auto epoch = field("Epoch");
    const auto m = field("M"), w = field("Peri"), node = field("Node"), incl = field("i");
    const auto e = field("e"), a = field("a"), h = field("H");
    // An epoch outside the years 1000 to 3000 is no orbit's: the object is taken as incomplete.
    if (!epoch || !epoch_jd_holds(*epoch) || !m || !w || !node || !incl || !e || !a || !h) return std::nullopt;
    AsteroidElements el = mpc_elements(std::stol(digits), *m, *w, *node, *incl, *e, *a, *h);
    // G may be missing without costing the object its place, unlike the elements tested above.
    el.slope_g = field("G");
    el.name = o.contains("Name") ? text_of(o["Name"]) : std::string();
    // The designation stands in when "Name" is absent, empty or not a string.
    if (el.name.empty() && o.contains("Principal_desig")) el.name = text_of(o["Principal_desig"]);
    set_epoch_jd(el, *epoch);
    return el;
}

OrbitFile read_mpc_json(std::istream& source) {
    OrbitFile out;
    NumberedOrbits kept;
    ObjectBudget budget(*source.rdbuf());
    std::istream in(&budget);
    // Each object of the top-level array is taken as soon as it is complete and then thrown
    // away, so memory stays that of one object.
    const json::parser_callback_t take = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event != json::parse_event_t::object_end || depth != 1) return true;
        ++out.entries;
        if (auto el = parse_mpc_json_orbit(parsed)) {
            if (const std::string why = impossible_orbit(*el); !why.empty()) out.refused.add(*el, why);
            else kept.keep(std::move(*el));
        }
        budget.object_taken();
        return false;
    };
    try {
        const json rest = json::parse(in, take);  // what remains once every object was taken: nothing
        (void)rest;
    } catch (const json::exception&) {
        if (budget.exceeded())
            throw json::other_error::create(501, "an object of more than 16 MB, which no orbit is", nullptr);
        throw;
    }
    out.numbered = kept.take();
    return out;
}

OrbitFile read_orbit_file(const std::filesystem::path& path) {
    GzStream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    in >> std::ws;
    const int first = in.peek();
    const std::string packing = in.buffer().compressed() ? ", gzip" : "";
    OrbitFile out;
    if (first == '[' || first == '{') {
        try {
            out = read_mpc_json(in);
        } catch (const json::exception& e) {
            throw std::runtime_error(path.string() + ": not the MPC's JSON export (" + e.what() + ")");
        }
        out.kind = "JSON export" + packing;
    } else {
        MpcorbOrbits lines = read_mpcorb(in);
        out.numbered = std::move(lines.numbered);
        out.entries = lines.lines;
        out.refused = std::move(lines.refused);
        out.kind = "MPCORB lines" + packing;
    }
    if (in.buffer().failed()) throw std::runtime_error(path.string() + ": the compressed data is damaged");
    return out;
}

}  // namespace zelmar::data

#pragma once
// A small JSON reader for the catalogue files the builder converts (kstars' asteroids.dat).
// It reads the whole grammar of RFC 8259 into a plain tree; numbers are kept as their text,
// because the catalogues quote every value anyway and the converters parse them themselves.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::data {

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    std::string text;                          // a string's value, or a number's text
    std::vector<JsonValue> items;              // array elements
    std::map<std::string, JsonValue> members;  // object members (a repeated key keeps the last)

    bool is_null() const { return kind == Kind::null; }
    // The member of an object, or nullptr when the value is no object or lacks the key.
    const JsonValue* find(const std::string& key) const;
};

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses one JSON document; throws JsonError naming the byte offset of the first fault.
JsonValue parse_json(std::string_view text);

}  // namespace zelmar::data

#pragma once
// The events of an OCCELMNT text, each record read whole (a record cut short fails the test).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "events/occelmnt.hpp"

namespace zelmar::test_support {

inline std::vector<events::EventRecord> events_of(platform::TextInput input) {
    events::OccelmntReader reader(std::move(input));
    std::vector<events::EventRecord> events;
    events::EventRecord e;
    events::OccelmntReader::Result r;
    while ((r = reader.next(e)) == events::OccelmntReader::Result::event) events.push_back(e);
    EXPECT_EQ(r, events::OccelmntReader::Result::end) << "a record cut short";
    return events;
}

inline std::vector<events::EventRecord> events_of(const std::string& text) { return events_of(platform::TextInput(text)); }

// The events of a file of the tree; none when it is not there.
inline std::vector<events::EventRecord> events_in(platform::Files& files, std::string_view dos_path) {
    platform::TextInput in;
    if (files.open_input(dos_path, in)) return {};
    return events_of(std::move(in));
}

}  // namespace zelmar::test_support

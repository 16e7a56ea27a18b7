// OCCELMNT: the records read one after the other, as the review reads them.
#include "fuzz_support.hpp"
#include "events/occelmnt.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    events::OccelmntReader reader{platform::TextInput(std::string(fuzz::as_text(data, size)))};
    events::EventRecord event;
    while (reader.next(event) == events::OccelmntReader::Result::event) (void)events::parse_event_date(event.date_text);
    return 0;
}

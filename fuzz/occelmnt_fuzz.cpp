// OCCELMNT: the records read one after the other, as the review reads them.
#include "fuzz_support.hpp"
#include "search/occelmnt.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    search::OccelmntReader reader{platform::TextInput(std::string(fuzz::as_text(data, size)))};
    search::EventRecord event;
    while (reader.next(event) == search::OccelmntReader::Result::event) (void)search::parse_event_date(event.date_text);
    return 0;
}

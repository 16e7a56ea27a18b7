#pragma once
// The full-screen editor of the asteroid elements file: page through the records, edit one,
// add an asteroid or jump to one by number.
#include "platform/platform.hpp"

namespace zelmar::elements {

void edit_elements(platform::Platform& p);

}  // namespace zelmar::elements

/*
 * Maps the error code of a failed file operation to the words shown after "Error:", grouping
 * related codes under one text; a code without a text of its own appears as its number.
 */
#include "astrometry/astrometry_screen.hpp"

#include "ui/number_text.hpp"

namespace zelmar::astrometry {

namespace err = platform::err;

std::string open_failure_reason(int code) {
    switch (code) {
        case err::kBadFileName: return " Bad file name";
        case err::kFileNotFound: return " File not found";
        case err::kDeviceUnavailable:
        case err::kDeviceFault: return " Device unavailable";
        case err::kNotReady:
        case err::kDiskMedia: return " Disk not ready";
        case err::kPathNotFound:
        case err::kPathAccess: return " Path not found";
        default: return ui::decimal_text(code);
    }
}

}  // namespace zelmar::astrometry

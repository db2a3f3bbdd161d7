#pragma once

#include <ctime>

namespace velmoria {

// `moment` in the machine's local calendar and time zone, into `parts`; false when the system
// cannot say (a moment past what its calendar holds), and `parts` is then not to be used.
bool ToLocalTime(std::time_t moment, std::tm& parts);

}  // namespace velmoria

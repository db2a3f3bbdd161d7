/*
 * Converts with localtime_r, which fills the caller's struct and returns null on failure.
 */
#include "LocalClock.h"

namespace velmoria {

bool ToLocalTime(std::time_t moment, std::tm& parts) { return ::localtime_r(&moment, &parts) != nullptr; }

}  // namespace velmoria

/*
 * Converts with localtime_s, which takes the destination first and returns zero on success.
 */
#include "LocalClock.h"

namespace velmoria {

bool ToLocalTime(std::time_t moment, std::tm& parts) { return ::localtime_s(&parts, &moment) == 0; }

}  // namespace velmoria

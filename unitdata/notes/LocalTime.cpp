#include "LocalTime.h"

#include <ctime>

#include "LocalClock.h"

namespace velmoria {

LocalTime CurrentLocalTime() {
    std::tm parts{};
    // A moment the system cannot put into local time shows no real time: a backup's name then goes
    // on from the newest backup's.
    if (!ToLocalTime(std::time(nullptr), parts)) return {};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace velmoria

#pragma once

#include <functional>

namespace velmoria {

// A moment in the local time of the machine, as backup names carry it.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// Where a save learns its local time; tests pass their own to make names collide.
using Clock = std::function<LocalTime()>;

LocalTime CurrentLocalTime();

}  // namespace velmoria

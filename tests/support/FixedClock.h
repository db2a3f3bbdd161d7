#pragma once

#include "LocalTime.h"

namespace velmoria::test {

// The moment the tests' saves are made at, unless a test moves its clock: a backup made then is
// named UNIT1-20261216-024500.DAT.
inline constexpr LocalTime kSaveTime{2026, 12, 16, 2, 45, 0};

// A Clock that always says kSaveTime.
inline LocalTime SaveTime() { return kSaveTime; }

// A clock that stands still until the test moves it.
struct TestClock {
    LocalTime now = kSaveTime;
    Clock Get() {
        return [this] { return now; };
    }
};

}  // namespace velmoria::test

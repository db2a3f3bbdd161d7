#pragma once

#include <gtest/gtest.h>

#include <string>

namespace velmoria::test {

// A case of a table of cases is named by its `name`, in the test's name and in failure messages.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}

}  // namespace velmoria::test

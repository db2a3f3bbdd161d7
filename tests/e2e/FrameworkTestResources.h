// The framework test's one dialog, and a number no dialog of that program has.
#pragma once

#define IDD_FRAMEWORK_TEST 100
#define IDD_NOT_IN_PROGRAM 101

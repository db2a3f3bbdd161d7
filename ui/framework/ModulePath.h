#pragma once

#include <string>

// The full path of the running executable, whatever its length.
std::wstring ExecutablePath();

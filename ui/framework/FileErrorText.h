#pragma once

#include <string>

#include "FileError.h"

// What the user is told of an I/O error, by its kind, naming the file by its full path (UTF-8).
std::string FileErrorText(const velmoria::FileError& error);

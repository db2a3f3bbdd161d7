#pragma once

#include <functional>

#include "NoteMessages.h"

// What shows a message of the core's to the player: the application's message box, which the
// application hands to its dialog and that dialog to the backups dialog.
using ShowMessage = std::function<void(const velmoria::NoteMessage&)>;

#pragma once

// How many times the main window has turned to the note it shows, to follow its file: after each
// change in its folder and each activation, whether it read the file then or waited for a box over
// it to close. The window keeps the count as a property of its own (GetPropW), where another
// program can read it: the window tests wait on it to know that the window looked, never for a time.
inline constexpr const wchar_t* kFollowTurnsProperty = L"Velmoria.FollowTurns";

#include "Environment.h"
#include "UnitEditorApp.h"

// The program's one application object, on the system's own files. A test build of the editor
// links its own in its place, on a file layer of its own.
CUnitEditorApp theApp(velmoria::NativeEnvironment());

#pragma once

// The floor program's one dialog.
#define IDD_FLOOR 100

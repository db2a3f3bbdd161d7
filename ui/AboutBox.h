#pragma once

#include "framework/CDialog.h"

// The version box, opened from the main window's system menu. Its OK button and close command
// end it through the dialog defaults.
class CAboutBox : public CDialog {
public:
    CAboutBox();
    ~CAboutBox() override = default;
};

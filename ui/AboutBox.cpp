/*
 * Ties the version box to its dialog template, IDD_ABOUT.
 */
#include "AboutBox.h"

#include "resource.h"

CAboutBox::CAboutBox() : CDialog(IDD_ABOUT) {}

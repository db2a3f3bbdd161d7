// Numbers of the program's resources and controls, shared by the resource script and the code.
#pragma once

#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN 102
#define IDI_APP 128

#define IDC_NOTE_LIST 1000
#define IDC_SWORDSMEN_GROUP 1004
#define IDC_CAVALRY_GROUP 1005
#define IDC_DRAGONKNIGHTS_GROUP 1006
#define IDC_SWORDSMEN_GROUND 1007
#define IDC_CAVALRY_GROUND 1008
#define IDC_DRAGONKNIGHTS_GROUND 1009
#define IDC_SWORDSMEN_AIR 1010
#define IDC_CAVALRY_AIR 1011
#define IDC_DRAGONKNIGHTS_AIR 1012
#define IDC_ENGINEERS_GROUND 1013
#define IDC_ENGINEERS_GROUP 1014
#define IDC_ENGINEERS_AIR 1015

// The about box's entry in the window's system menu.
#define IDM_SHOW_ABOUT 0x0010

// Numbers of the program's resources and controls, shared by the resource script and the code.
#pragma once

#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN 102
#define IDD_BACKUPS 103
#define IDS_BACKUPS_MENU 104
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

// The backups dialog's controls.
#define IDC_BACKUP_LIST 1020
#define IDC_BACKUP_NOTE 1021
#define IDC_BACKUP_STATUS 1022

// The entries the main window adds to its system menu, in the order they stand there.
#define IDM_SHOW_BACKUPS 0x0020
#define IDM_SHOW_ABOUT 0x0010

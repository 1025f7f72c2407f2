// Ids shared by the test scripts and the test, as a deliverable's ids header would be.
#pragma once

#define IDS_TITLE 100
#define IDS_ONLY_COMMON 401
#define IDS_ESCAPES 300
#define IDS_LANGUAGES 200
#define IDS_PROGRAM 900

#define IDD_ABOUT 316
#define IDD_MAIN 306

#define IDB_LOGO 350
#define IDB_SOURCE_A 370
#define IDI_APP 1
#define IDC_ARROW_X 2
#define IDW_CLICK 7

#define IDC_BASE 3000
#define IDC_OK (IDC_BASE + 1)
#define IDC_CANCEL (IDC_BASE + 2)
#define IDC_NAME 3154 /* the edit */
#define IDC_LIST 3155
#define IDC_MODE 3156
#define IDC_SPEED 3157
#define IDC_CHECK 3009
#define IDC_RADIO1 3010
#define IDC_RADIO2 3011
#define IDC_GROUP 3012
#define IDC_KEL 3013
#define IDC_ICON 3014

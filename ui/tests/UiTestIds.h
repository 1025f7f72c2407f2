// Ids shared by the test templates and the tests.
#pragma once

// Template ids run from 110 upward and control ids from 201 upward, so the two groups never share
// a value.
#define IDD_TEST_OLDER 110
#define IDD_TEST_NEWER 111
#define IDD_TEST_ROWS 112
#define IDD_TEST_PAGE 113

#define IDC_TEST_NAME 201
#define IDC_TEST_NOTE 202
#define IDC_TEST_CHECK 203
#define IDC_TEST_APPLY 204
#define IDC_TEST_ROW1 211
#define IDC_TEST_ROW2 212
#define IDC_TEST_ROW3 213
#define IDC_TEST_INNER 214
#define IDD_TEST_BIG 114
#define IDD_TEST_TABS 115
#define IDC_TEST_TABS 215
#define IDD_TEST_XY 116
// Each pad and xy control has its x and y ids on the next two values.
#define IDC_TEST_PAD 220
#define IDC_TEST_PAD_X 221
#define IDC_TEST_PAD_Y 222
#define IDC_TEST_XY 224
#define IDC_TEST_XY_X 225
#define IDC_TEST_XY_Y 226
#define IDC_TEST_ACTION 227
#define IDD_TEST_MAIN_BAR 117

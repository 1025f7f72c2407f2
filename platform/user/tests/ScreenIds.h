/*
 * Resource ids shared by the fixture and its test, which keeps the two in step: dialogs from 100,
 * controls from 1001.
 */
#pragma once

// Resource ids of the on-screen fixture (ScreenFixture.rc), shared with its test.

#define IDD_SCREEN 100
#define IDD_INNER 101
#define IDD_CONTROLS 102
#define IDD_MOVE 103
#define IDC_POINTER 110
#define IDW_TONE 120

// The test keys control boxes by these ids and finds them in the fixture's lines, as in "focus
// 1001" for IDC_EDIT.
#define IDC_EDIT 1001
#define IDC_CHECK 1002
#define IDC_RADIO1 1003
#define IDC_RADIO2 1004
#define IDC_COMBO 1005
#define IDC_LIST 1006
#define IDC_SLIDER 1007
#define IDC_PROGRESS 1008
#define IDC_SCROLL 1009
#define IDC_APPLY 1010
#define IDC_MESSAGE 1011
#define IDC_NESTED 1012
#define IDC_INNER_MESSAGE 1020

#define IDC_TREE 1030
#define IDC_LISTVIEW 1031
#define IDC_LINES 1032
#define IDC_DIAL 1033
#define IDC_CARD 1034
#define IDC_RANGE 1035

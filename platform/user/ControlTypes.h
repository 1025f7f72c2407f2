/*
 * Defines the shared numeric vocabulary of the controls: class-name strings, style bits, message
 * numbers, notification codes and the records that travel with notifications, grouped by control.
 * Nothing here has behaviour of its own; a control's window procedure and the programs that drive
 * it must agree on every number, so changing one breaks any caller that sends the raw value.
 * Several style groups are enumerations packed into low bits and must be compared after masking
 * rather than tested bit by bit. Message families are fixed offsets from a base such as WM_USER or
 * LVM_FIRST, and WM_NOTIFY codes count down from negative bases.
 */
#pragma once

// Styles, messages and notification codes of the standard and common controls, with the
// numbers Win32 programs use.

#include "platform/user/UserTypes.h"

// Class names.
#define WC_BUTTON "Button"
#define WC_STATIC "Static"
#define WC_EDIT "Edit"
#define WC_LISTBOX "ListBox"
#define WC_COMBOBOX "ComboBox"
#define WC_SCROLLBAR "ScrollBar"
#define TRACKBAR_CLASS "msctls_trackbar32"
#define PROGRESS_CLASS "msctls_progress32"
#define WC_TABCONTROL "SysTabControl32"
#define UPDOWN_CLASS "msctls_updown32"
#define WC_DIALOG "#32770"
#define WC_TREEVIEW "SysTreeView32"
#define WC_LISTVIEW "SysListView32"

// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_USERBUTTON = 0x0008;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
// The button types 0 to 0xB are one value in the low nibble, so compare style & BS_TYPEMASK.
// Testing style & BS_DEFPUSHBUTTON would also match BS_AUTORADIOBUTTON, whose value 9 has the same
// low bit set.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
// BS_TEXT is zero, so it only means that neither BS_ICON nor BS_BITMAP is set; it cannot be tested
// with &.
inline constexpr DWORD BS_TEXT = 0x0000;
inline constexpr DWORD BS_ICON = 0x0040;
inline constexpr DWORD BS_BITMAP = 0x0080;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
// Horizontal and vertical alignment are two-bit fields: BS_CENTER is BS_LEFT | BS_RIGHT and
// BS_VCENTER is BS_TOP | BS_BOTTOM. So style & BS_LEFT is also true for centred text; compare the
// masked field instead.
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;
// BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE are the check values, while BST_PUSHED and
// BST_FOCUS are separate state bits. DrawCheckMark tests the two check bits with &.
inline constexpr WPARAM BST_UNCHECKED = 0x0000;
inline constexpr WPARAM BST_CHECKED = 0x0001;
inline constexpr WPARAM BST_INDETERMINATE = 0x0002;
inline constexpr WPARAM BST_PUSHED = 0x0004;
inline constexpr WPARAM BST_FOCUS = 0x0008;
// These are the codes a parent receives in the high word of WM_COMMAND. BN_DOUBLECLICKED is
// another name for the same code, 5.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DBLCLK = 5;
inline constexpr WORD BN_DOUBLECLICKED = BN_DBLCLK;
inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;

// Statics.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
// The static types run up to 0x12, hence the five-bit mask. SS_ICON (3) shares its bits with
// SS_CENTER and SS_RIGHT, so types must be compared after masking.
inline constexpr DWORD SS_TYPEMASK = 0x001F;
// SS_NOPREFIX and the bits after it lie above the mask and combine freely with any type.
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_REALSIZEIMAGE = 0x0800;
inline constexpr DWORD SS_SUNKEN = 0x1000;
// The SET messages replace the picture of an SS_ICON or SS_BITMAP static, and the GET messages
// read it back.
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
// Static notifications travel in WM_COMMAND's high word like the button codes; STN_CLICKED and
// BN_CLICKED are both 0.
inline constexpr WORD STN_CLICKED = 0;
inline constexpr WORD STN_DBLCLK = 1;
inline constexpr WORD STN_ENABLE = 2;
inline constexpr WORD STN_DISABLE = 3;

// Edits. Multi-line edits break lines at "\r\n" and, without ES_AUTOHSCROLL and
// WS_HSCROLL, wrap words at the right edge.
inline constexpr DWORD ES_LEFT = 0x0000;
// Text alignment is one value: ES_LEFT is zero and the default, and ES_CENTER and ES_RIGHT exclude
// each other.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;
// Edit messages are listed by use rather than by value. EM_SETLIMITTEXT is another name for
// EM_LIMITTEXT.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
// Edit notifications are spaced 0x100 apart, except EN_MAXTEXT, which sits one above EN_ERRSPACE.
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// List boxes.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
// Unlike the static, button and combo types, list box styles are independent bits.
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
// LBS_STANDARD mixes list styles with the window styles WS_VSCROLL and WS_BORDER, so it only makes
// sense as a whole window style.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
// static_cast<WORD>(-2) is 0xFFFE and CBN_ERRSPACE below is 0xFFFF, so both fit the 16-bit code
// field of WM_COMMAND.
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// Combo boxes.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
// The three combo types share the low two bits (SIMPLE 1, DROPDOWN 2, DROPDOWNLIST 3). For that
// reason ComboBox.cpp compares style & 3 with CBS_DROPDOWNLIST.
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
// Of these flags, ComboBox.cpp reads only CBS_SORT, and only for CB_ADDSTRING.
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
// CB_GETEDITSEL, CB_LIMITTEXT and CB_SETEDITSEL concern an edit field; ComboBox.cpp answers them
// without doing anything.
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr LRESULT CB_OKAY = 0;
// CB_ERR is -1, the same value ComboState uses for no selection, so CB_GETCURSEL answers -1 in
// both cases.
inline constexpr LRESULT CB_ERR = -1;
inline constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// Scroll bar controls.
inline constexpr DWORD SBS_HORZ = 0x0000;
// SBS_VERT is the one bit that makes a scroll bar control vertical; SBS_HORZ, which is zero, is
// its absence.
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
inline constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
// SBM_SETRANGEREDRAW is SBM_SETRANGE with a repaint.
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
// These two messages carry a SCROLLINFO record in lParam.
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// Common controls.
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
// ICC_WIN95_CLASSES covers all eight low bits. It therefore includes the bar, tab, progress, tree
// view and list view flags (0x04, 0x08, 0x20, 0x02, 0x01).
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
inline constexpr UINT CCM_FIRST = 0x2000;
// CCM_SETBKCOLOR is 0x2001. PBM_SETBKCOLOR below is the same message, so one number sets a
// progress bar's background.
inline constexpr UINT CCM_SETBKCOLOR = CCM_FIRST + 1;
// NM_FIRST is 0 and the common notifications lie just below it, from -2 to -12. This keeps them
// clear of the tree, list and tab ranges, which start at -400, -100 and -550.
inline constexpr UINT NM_FIRST = 0;
// With a 32-bit UINT, NM_CLICK is 0xFFFFFFFE and NM_CUSTOMDRAW is 0xFFFFFFF4. The list is ordered
// by use, not by value: NM_RCLICK (-5) comes before NM_RETURN (-4).
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
inline constexpr UINT NM_CUSTOMDRAW = static_cast<UINT>(-12);
// These two belong with the ICC flags above and are included in ICC_WIN95_CLASSES.
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;

// Custom draw (NM_CUSTOMDRAW) of the tree and list views: CDDS_PREPAINT first; when the
// answer asks for CDRF_NOTIFYITEMDRAW, CDDS_ITEMPREPAINT for each item with its colours
// filled in, which the parent may change.
inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
// CDDS_ITEM marks the item stages, so CDDS_ITEMPREPAINT is 0x10001. A stage equals CDDS_PREPAINT
// only for the control as a whole.
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
// Answers to NM_CUSTOMDRAW are bit flags that combine: CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT
// is 0x30. CDRF_DODEFAULT, which is zero, asks for nothing extra.
inline constexpr LRESULT CDRF_DODEFAULT = 0x00;
inline constexpr LRESULT CDRF_NEWFONT = 0x02;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
// These are the item state bits reported in uItemState.
inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_GRAYED = 0x0002;
inline constexpr UINT CDIS_DISABLED = 0x0004;
inline constexpr UINT CDIS_FOCUS = 0x0010;
inline constexpr UINT CDIS_HOT = 0x0040;
inline constexpr UINT CDIS_DROPHILITED = 0x1000;
// hdr comes first, so a pointer to the record also reads as its NMHDR. dwItemSpec names the item,
// rc bounds what is drawn, and lItemlParam carries the item's value.
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};

// Trackbars.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
// TBS_HORZ is zero and the default. TBS_TOP and TBS_LEFT are the same bit, read as top or left
// depending on the orientation.
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_LEFT = 0x0004;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
inline constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
inline constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
inline constexpr DWORD TBS_NOTHUMB = 0x0080;
// Trackbar messages start at WM_USER, so their numbers overlap other controls' numbers. WM_USER +
// 1 is TBM_GETRANGEMIN here but PBM_SETRANGE for a progress bar; the receiving class decides the
// meaning.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_GETTIC = WM_USER + 3;
inline constexpr UINT TBM_SETTIC = WM_USER + 4;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_CLEARTICS = WM_USER + 9;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
// The page size is the step for Page Up, Page Down and clicks in the channel; the line size is the
// step for the arrow keys.
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
inline constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
inline constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
// These codes say what moved the trackbar: a line or page step, the thumb, or a jump to an end.
// TB_ENDTRACK follows the end of a move.
inline constexpr int TB_LINEUP = 0;
inline constexpr int TB_LINEDOWN = 1;
inline constexpr int TB_PAGEUP = 2;
inline constexpr int TB_PAGEDOWN = 3;
inline constexpr int TB_THUMBPOSITION = 4;
inline constexpr int TB_THUMBTRACK = 5;
inline constexpr int TB_TOP = 6;
inline constexpr int TB_BOTTOM = 7;
inline constexpr int TB_ENDTRACK = 8;

// Progress bars.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
// PBM_DELTAPOS adds wParam to the position, and PBM_STEPIT adds the step set with PBM_SETSTEP.
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
// PBM_SETRANGE packs both bounds into one lParam, while PBM_SETRANGE32 takes them as full ints in
// wParam and lParam. PBM_GETRANGE can fill a PBRANGE.
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
inline constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;
// These are the low and high ends of a progress bar's range.
struct PBRANGE {
    int iLow;
    int iHigh;
};

// Up-down controls (arrow pairs). A click moves the position one step toward the arrow's
// end of the range and tells the parent with WM_HSCROLL (UDS_HORZ) or WM_VSCROLL:
// SB_THUMBPOSITION with the new position, then SB_ENDSCROLL.
inline constexpr DWORD UDS_HORZ = 0x0040;
// UDM_SETRANGE32 takes the low end in wParam and the high end in lParam.
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam, lParam: int* low, high
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;

// Tab controls.
inline constexpr DWORD TCS_BUTTONS = 0x0100;
// The TCS bits are independent; with TCS_FOCUSNEVER, a click on a tab does not take focus.
inline constexpr DWORD TCS_MULTILINE = 0x0200;
inline constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;
// Tab messages count up from TCM_FIRST, 0x1300. The unsuffixed names alias the A forms, because
// this layer's texts are char strings.
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
inline constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
inline constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
inline constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
inline constexpr UINT TCM_SETITEMEXTRA = TCM_FIRST + 14;
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
inline constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
inline constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
inline constexpr UINT TCM_GETITEM = TCM_GETITEMA;
inline constexpr UINT TCM_SETITEM = TCM_SETITEMA;
inline constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMA;
// The TCIF bits say which fields of a tab item are read or written.
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_RTLREADING = 0x0004;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCIF_STATE = 0x0010;
inline constexpr UINT TCHT_NOWHERE = 0x0001;
inline constexpr UINT TCHT_ONITEMICON = 0x0002;
inline constexpr UINT TCHT_ONITEMLABEL = 0x0004;
// TCHT_ONITEM is 0x6, meaning icon or label, so a hit on either tests true with &.
inline constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
// Tab notifications count down from -550: TCN_SELCHANGE is -551 and TCN_SELCHANGING is -552.
inline constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
inline constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// The toolkit's picture view ("KELBmpView"): wParam 1 attaches the bitmap in lParam (the
// view does not own it), 0 detaches; the previous bitmap is returned. KELBV_SETOPTION
// chooses how the picture is fitted: 0 stretched to the view, 3 whole picture with its
// aspect kept, centred.
inline constexpr UINT KELBV_SETBITMAP = WM_USER + 1;
inline constexpr UINT KELBV_SETOPTION = WM_USER + 5;
inline constexpr WPARAM KELBV_FIT_ASPECT = 3;

// The toolkit's dial and range widgets. Their values travel in lParam; a setter's wParam 1
// repaints the control and no setter notifies. All three want the arrow keys, draw a focus
// rectangle and turn grey and ignore input while disabled.
//
// "KELAngle": a dial of n integer positions per turn. Position p points at p x 360 / n
// degrees, 0 to the right, counter-clockwise. Defaults: n 360, min 0, max n. A drag
// follows the pointer across 0, so several turns are reachable within [min, max]; Up and
// Right (and the wheel turned away) step +1, Down and Left -1. The parent gets WM_COMMAND
// (low word the id, high word a KELA_* code, lParam the new position).
inline constexpr UINT KELA_GETPOS = WM_USER + 1;        // 1025: returns the position
// KELA, KELR and KELA3 all number from WM_USER + 1. So 1025 gets the position, gets the start or
// sets the minimum, depending on which class receives it.
inline constexpr UINT KELA_SETPOS = WM_USER + 4;        // 1028: clamped to [min, max]
inline constexpr UINT KELA_SETMIN = WM_USER + 5;        // 1029
inline constexpr UINT KELA_SETMAX = WM_USER + 6;        // 1030
inline constexpr UINT KELA_SETMARK = WM_USER + 7;       // 1031: a tick on the rim at that position
inline constexpr UINT KELA_SETPERTURN = WM_USER + 9;    // 1033: positions per turn, at least 1
inline constexpr WORD KELA_RELEASED = 0;                // once at button release, a plain click too
inline constexpr WORD KELA_DRAGGING = 1;                // each change while dragging
inline constexpr WORD KELA_STEPPED = 2;                 // after a key or wheel step

// "KELRange": a horizontal slider over the integers [min, max] with a band from start to
// start + length. Always min <= start <= max - minimum length and minimum length <=
// length <= max - start. The left thumb moves the start with the end held, the right one
// the end, the band both; the arrows move the band by one. Defaults: min 0, max 100, start
// 0, length 0, minimum length 0. The parent gets WM_HSCROLL with lParam the control and
// low word KELR_TRACKING while dragging, KELR_CHANGED when a change is complete (release,
// each key step).
inline constexpr UINT KELR_GETSTART = WM_USER + 1;      // 1025
// The band's end is start + length; no separate message reads it.
inline constexpr UINT KELR_GETLENGTH = WM_USER + 2;     // 1026
inline constexpr UINT KELR_SETSTART = WM_USER + 5;      // 1029
inline constexpr UINT KELR_SETLENGTH = WM_USER + 6;     // 1030
inline constexpr UINT KELR_SETMIN = WM_USER + 7;        // 1031
inline constexpr UINT KELR_SETMAX = WM_USER + 8;        // 1032
inline constexpr UINT KELR_SETMINLENGTH = WM_USER + 13; // 1037: cut to max - min
inline constexpr WORD KELR_CHANGED = 0;
inline constexpr WORD KELR_TRACKING = 1;

// "KELAngle3D": three angles x, y, z in radians, drawn as a tilted card. Limits and step are
// whole degrees (defaults -180, 180, 1). Angles are clamped to the limits, never snapped to
// the step. A horizontal drag turns y, a vertical one x, either with Shift z, one step per
// 2 pixels; Up/Down turn x, Left/Right y, Page Up/Down z. The parent gets WM_COMMAND (low
// word the id, high word a KELA3_* code, lParam the control).
inline constexpr UINT KELA3_SETMIN = WM_USER + 1;       // 1025: degrees
inline constexpr UINT KELA3_SETMAX = WM_USER + 2;       // 1026: degrees
inline constexpr UINT KELA3_SETSTEP = WM_USER + 3;      // 1027: degrees, at least 1
inline constexpr UINT KELA3_GETANGLES = WM_USER + 4;    // 1028: lParam a float[3] to fill
inline constexpr UINT KELA3_SETANGLES = WM_USER + 5;    // 1029: lParam a const float[3]
inline constexpr UINT KELA3_SETOPTION = WM_USER + 6;    // 1030: kept, returns the previous option
// KELA3_MOVING is 0, so a handler that only looks for a nonzero code sees only KELA3_DONE.
inline constexpr WORD KELA3_MOVING = 0;
inline constexpr WORD KELA3_DONE = 1;                   // at release and after each key step

// Tree views ("SysTreeView32"). Items are handles; texts UTF-8. TVI_SORT inserts in the
// order of the platform's one case-insensitive name comparison.
struct TREEITEM_;
using HTREEITEM = TREEITEM_*;
// The TVI_ values are negative numbers cast to handles, used as hParent or hInsertAfter in
// TVINSERTSTRUCT. They are compared as values and point at no item.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))
// The TVS bits combine freely; TVS_LINESATROOT extends lines and buttons to the top-level items.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
// Tree view messages are TV_FIRST (0x1100) plus an offset. TVM_INSERTITEM and the other unsuffixed
// names alias the A forms.
inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
inline constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
inline constexpr UINT TVM_EDITLABELA = TV_FIRST + 14;
inline constexpr UINT TVM_GETEDITCONTROL = TV_FIRST + 15;
inline constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_ENDEDITLABELNOW = TV_FIRST + 22;
inline constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
inline constexpr UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
inline constexpr UINT TVM_GETBKCOLOR = TV_FIRST + 31;
inline constexpr UINT TVM_GETTEXTCOLOR = TV_FIRST + 32;
inline constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
inline constexpr UINT TVM_GETITEM = TVM_GETITEMA;
inline constexpr UINT TVM_SETITEM = TVM_SETITEMA;
inline constexpr UINT TVM_EDITLABEL = TVM_EDITLABELA;
// The TVIF bits in TVITEM::mask say which fields are valid; TVIF_HANDLE means hItem names the
// item.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
// The TVIS bits go in TVITEM::state, with stateMask choosing which of them a set changes or a get
// reports.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
// TVE_TOGGLE is 3, the collapse and expand bits together.
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
// The TVGN values are plain choices for TVM_GETNEXTITEM, 0 to 0xA, not bits. TVGN_CARET (9) does
// not mean TVGN_NEXT | TVGN_DROPHILITE.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;
// These are the image-list slots for TVM_SETIMAGELIST and TVM_GETIMAGELIST.
inline constexpr WPARAM TVSIL_NORMAL = 0;
inline constexpr WPARAM TVSIL_STATE = 2;
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// TVHT_ONITEM is 0x46 (icon, label or state icon), so a single & covers a hit on any of them.
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;
// The TVC values tell, in NMTREEVIEW::action, whether a change came from the mouse or the
// keyboard.
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;
// Tree notifications count down from -400: TVN_SELCHANGING is -401 and TVN_SELCHANGED is -402.
inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
inline constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
inline constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
inline constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
inline constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
inline constexpr UINT TVN_BEGINDRAGA = TVN_FIRST - 7;
inline constexpr UINT TVN_BEGINRDRAGA = TVN_FIRST - 8;
inline constexpr UINT TVN_DELETEITEMA = TVN_FIRST - 9;
inline constexpr UINT TVN_BEGINLABELEDITA = TVN_FIRST - 10;
inline constexpr UINT TVN_ENDLABELEDITA = TVN_FIRST - 11;
inline constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
inline constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;
inline constexpr UINT TVN_BEGINDRAG = TVN_BEGINDRAGA;
inline constexpr UINT TVN_BEGINRDRAG = TVN_BEGINRDRAGA;
inline constexpr UINT TVN_DELETEITEM = TVN_DELETEITEMA;
inline constexpr UINT TVN_BEGINLABELEDIT = TVN_BEGINLABELEDITA;
inline constexpr UINT TVN_ENDLABELEDIT = TVN_ENDLABELEDITA;
// mask tells which fields hold data. When text is read, pszText points at a buffer of cchTextMax
// characters.
struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TVITEMA = TVITEM;
// hParent is an item or TVI_ROOT; hInsertAfter is an item or one of TVI_FIRST, TVI_LAST or
// TVI_SORT.
struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using TVINSERTSTRUCTA = TVINSERTSTRUCT;
// pt goes in; flags and hItem come back from TVM_HITTEST.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
// itemOld and itemNew hold the item before and after a change, as for TVN_SELCHANGED. ptDrag is
// the pointer position for drag notifications.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using NMTREEVIEWA = NMTREEVIEW;
// hdr comes first, then the item the notification concerns, as for label editing.
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
using NMTVDISPINFOA = NMTVDISPINFO;
// wVKey is the virtual-key code of TVN_KEYDOWN.
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
// nmcd comes first, so the same pointer reads as the base record and as its NMHDR.
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    // iLevel is the item's depth in the tree.
    int iLevel;
};

// List views ("SysListView32"), icon mode: images from the LVSIL_NORMAL list with labels
// under them, on a grid that fills rows left to right. LVM_FINDITEM compares texts with
// the platform's one case-insensitive name rule.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
// The list view type is a two-bit value: LVS_ICON is zero and LVS_LIST is 3, so views are compared
// through LVS_TYPEMASK.
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
// The styles from LVS_SINGLESEL upward are independent bits.
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;
// List view messages are LVM_FIRST (0x1000) plus an offset. LVM_CANCELEDITLABEL lies far above the
// others, at 0x10B3.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
inline constexpr UINT LVM_ARRANGE = LVM_FIRST + 22;
inline constexpr UINT LVM_EDITLABELA = LVM_FIRST + 23;
inline constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
inline constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_GETORIGIN = LVM_FIRST + 41;
inline constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_GETITEMSPACING = LVM_FIRST + 51;
inline constexpr UINT LVM_SETICONSPACING = LVM_FIRST + 53;
inline constexpr UINT LVM_CANCELEDITLABEL = LVM_FIRST + 179;
inline constexpr UINT LVM_GETITEM = LVM_GETITEMA;
inline constexpr UINT LVM_SETITEM = LVM_SETITEMA;
inline constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMA;
inline constexpr UINT LVM_FINDITEM = LVM_FINDITEMA;
inline constexpr UINT LVM_EDITLABEL = LVM_EDITLABELA;
inline constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTA;
inline constexpr UINT LVM_SETITEMTEXT = LVM_SETITEMTEXTA;
// The LVIF bits in LVITEM::mask say which fields are used.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
// The LVIS bits go in LVITEM::state, with stateMask choosing which bits are set or read.
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
// LVNI_ALL is zero. State bits and the direction bits from 0x100 up combine in one LVM_GETNEXTITEM
// request.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
inline constexpr UINT LVNI_TOLEFT = 0x0400;
inline constexpr UINT LVNI_TORIGHT = 0x0800;
// LVFI_STRING matches whole texts unless LVFI_PARTIAL makes it a prefix match. LVFI_WRAP continues
// from the first item after the last.
inline constexpr UINT LVFI_PARAM = 0x0001;
inline constexpr UINT LVFI_STRING = 0x0002;
inline constexpr UINT LVFI_PARTIAL = 0x0008;
inline constexpr UINT LVFI_WRAP = 0x0020;
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// LVHT_ONITEM is 0xE: icon, label or state icon.
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// These say which part of an item LVM_GETITEMRECT measures.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;
// These are the arrangement choices for LVM_ARRANGE.
inline constexpr WPARAM LVA_DEFAULT = 0x0000;
inline constexpr WPARAM LVA_ALIGNLEFT = 0x0001;
inline constexpr WPARAM LVA_ALIGNTOP = 0x0002;
inline constexpr WPARAM LVA_SNAPTOGRID = 0x0005;
// These are the image-list slots for LVM_SETIMAGELIST and LVM_GETIMAGELIST.
inline constexpr WPARAM LVSIL_NORMAL = 0;
inline constexpr WPARAM LVSIL_SMALL = 1;
inline constexpr WPARAM LVSIL_STATE = 2;
// List notifications count down from -100: LVN_ITEMCHANGED is -101 and LVN_KEYDOWN is -155.
inline constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
inline constexpr UINT LVN_BEGINLABELEDITA = LVN_FIRST - 5;
inline constexpr UINT LVN_ENDLABELEDITA = LVN_FIRST - 6;
inline constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
inline constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11;
inline constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
inline constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
inline constexpr UINT LVN_ENDLABELEDIT = LVN_ENDLABELEDITA;
// iSubItem 0 is the item itself. pszText and cchTextMax give a buffer when text is read.
struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LVITEMA = LVITEM;
// flags choose whether psz or lParam is matched; pt and vkDirection go with a search by position.
struct LVFINDINFO {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
using LVFINDINFOA = LVFINDINFO;
// pt goes in; flags, iItem and iSubItem come back from LVM_HITTEST.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
// uNewState and uOldState are the item's state bits after and before the change; uChanged says
// which LVIF fields changed.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
// hdr comes first, then the item concerned, as for label editing.
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
using NMLVDISPINFOA = NMLVDISPINFO;
// wVKey is the virtual-key code of LVN_KEYDOWN.
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
// The layout matches the tree view's record up to and including the two colours.
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    // iSubItem is the column being drawn, 0 for the item itself.
    int iSubItem;
};

#pragma once

// The left side of the organizer window (control 3601): the tree of the preset library's
// categories, the folders below Effects/. It keeps the selected category, whose presets
// the preset list shows; creates, renames, deletes, moves and copies categories; and takes
// dropped categories and presets.

#include <string>

#include "organizer/CFxDragTracker.h"
#include "organizer/CFxOrganizerPanes.h"
#include "organizer/FxCategoryRules.h"
#include "ui/CFxWindow.h"

// Item data: the kind of a category (as the library reports folders).
enum FX_CATEGORY_KIND : int {
    FX_CATEGORY_FACTORY = 1,
    FX_CATEGORY_USER = 2,
};

// Commands of the context menu (kFxTreeMenu).
inline constexpr UINT FX_CMD_CATEGORY_NEW = 40010;
inline constexpr UINT FX_CMD_CATEGORY_NEW_SUB = 40011;
inline constexpr UINT FX_CMD_CATEGORY_DELETE = 40012;
inline constexpr UINT FX_CMD_CATEGORY_RENAME = 40013;

// Which items of the context menu are enabled over an item of kind (0: no item) at level.
struct FxCategoryMenuState {
    bool new_sub;
    bool remove;
    bool rename;
};
FxCategoryMenuState FxCategoryMenuRules(int kind, int level);

// A tree view control seen through FxTreeShape.
class FxTreeViewShape : public FxTreeShape {
public:
    explicit FxTreeViewShape(HWND tree = nullptr) : m_tree(tree) {}
    void SetWindow(HWND tree) { m_tree = tree; }
    static FxTreeNode Node(HTREEITEM item) { return reinterpret_cast<FxTreeNode>(item); }
    static HTREEITEM Item(FxTreeNode node) { return reinterpret_cast<HTREEITEM>(node); }
    // TVM_GETNEXTITEM.
    HTREEITEM Next(HTREEITEM item, UINT code) const;
    FxTreeNode Parent(FxTreeNode item) const override;
    FxTreeNode FirstChild(FxTreeNode item) const override;
    FxTreeNode NextSibling(FxTreeNode item) const override;
    FxTreeNode PreviousSibling(FxTreeNode item) const override;
    std::string Text(FxTreeNode item) const override;

private:
    HWND m_tree;
};

class CFxCategoryTree : public CFxWindow {
public:
    explicit CFxCategoryTree(CFxOrganizerPanes* panes);
    ~CFxCategoryTree() override;

    // Binds control 3601, loads menu 331, cursor 106 and the images of bitmap 362, builds
    // the tree from the library and selects the first top-level item. 0 on any failure.
    int Init(HWND dialog);
    // A notification of the control; the result for the dialog (DWLP_MSGRESULT).
    LRESULT OnNotify(NMHDR* header);

    void NewCategory();
    void NewSubCategory();
    void RenameCategory();
    void DeleteCategory();
    void SelectNext();
    void SelectPrevious();
    // Ends a running label edit (command 3618).
    void EndLabelEdit();
    // The current path into the record's first text / the stored one selected again.
    void StoreSelection();
    void RestoreSelection();
    // 1 done, 0 the library failed, -1 the name exists in the target. target null: the top level.
    int MoveCategory(HTREEITEM item, HTREEITEM target);
    int CopyCategory(HTREEITEM item, HTREEITEM target);

    // Whether dragged (a category) may be dropped into target with that button.
    bool AcceptsCategory(HTREEITEM dragged, HTREEITEM target, bool right_button) const;

    HTREEITEM GetSelected() const { return m_selected; }
    // The selected category's path ('\' between names), "" when none.
    const std::string& GetPath() const { return m_path; }
    bool IsUserCategory() const { return m_user_category; }
    int GetSelectedLevel() const { return FxTreeLevel(m_shape, Node(m_selected)); }
    bool IsEditing() const { return m_editing; }
    int GetKind(HTREEITEM item) const;
    std::string PathOf(HTREEITEM item) const { return FxTreePath(m_shape, Node(item)); }
    HTREEITEM FindPath(const std::string& path) const { return Item(FxTreeFind(m_shape, path)); }
    HMENU GetContextMenu() const { return m_menu; }

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    static FxTreeNode Node(HTREEITEM item) { return FxTreeViewShape::Node(item); }
    static HTREEITEM Item(FxTreeNode node) { return FxTreeViewShape::Item(node); }
    HTREEITEM Next(HTREEITEM item, UINT code) const { return m_shape.Next(item, code); }
    std::string Text(FxTreeNode item) const { return m_shape.Text(item); }
    HTREEITEM Insert(HTREEITEM parent, const char* name, int kind);
    // The folders below path as children of parent, every level.
    void Build(HTREEITEM parent, const std::string& path);
    void RemoveChildren(HTREEITEM item);
    // Whether the folder parent_path holds an entry named name (without case).
    bool EntryExists(const std::string& parent_path, const std::string& name) const;
    void Select(HTREEITEM item);
    void PostMessageId(UINT string_id);
    void OnSelectionChanged(HTREEITEM item);
    LRESULT OnBeginLabelEdit(const NMTVDISPINFO& info);
    LRESULT OnEndLabelEdit(const NMTVDISPINFO& info);
    void CreateCategoryUnder(HTREEITEM parent);
    void DeleteItem(HTREEITEM item);
    void StartDrag(HTREEITEM item, bool right_button);
    void ShowContextMenu();
    LRESULT CustomDraw(NMTVCUSTOMDRAW* draw);
    // The drop test of a dragged category at the tracker's point; the target item.
    bool TestCategoryDrop(CFxDragTracker& tracker, HTREEITEM* target);
    HTREEITEM ItemAt(POINT screen, UINT* flags) const;
    void OnDrag(WPARAM event, CFxDragTracker& tracker);
    void DropCategory(CFxDragTracker& tracker, HTREEITEM target);
    void DropPreset(CFxDragTracker& tracker, HTREEITEM target);
    // Moves or copies the item under target with the library; the new item or null.
    int Relocate(HTREEITEM item, HTREEITEM target, bool copy);

    CFxOrganizerPanes* m_panes;
    FxTreeViewShape m_shape;
    HWND m_dialog = nullptr;
    HTREEITEM m_selected = nullptr;
    std::string m_path;
    std::string m_edit_path;  // the old path during a label edit
    HMENU m_menu = nullptr;
    HCURSOR m_drag_cursor = nullptr;
    HIMAGELIST m_images = nullptr;
    bool m_editing = false;
    bool m_user_category = false;
    bool m_first_selection = true;
    // Selections the tree makes itself (its first item, the stored category, a moved or
    // deleted category's new selection) keep the record; only the user's choices take the
    // category's effect.
    bool m_keep_record = false;
    LRESULT m_previous_default = 0;
};

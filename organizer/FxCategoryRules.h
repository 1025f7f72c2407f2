#pragma once

// The rules of the category tree over any tree of named items: levels, the drop test of a
// dragged category, the next and previous walks and the lookup of a stored path. The
// organizer runs them over its tree view; tests run them over a model.

#include <cstdint>
#include <string>

// An item of a tree; 0 is no item.
using FxTreeNode = std::intptr_t;

class FxTreeShape {
public:
    virtual ~FxTreeShape() = default;
    virtual FxTreeNode Parent(FxTreeNode item) const = 0;
    // The first child of item; of 0, the first top-level item.
    virtual FxTreeNode FirstChild(FxTreeNode item) const = 0;
    virtual FxTreeNode NextSibling(FxTreeNode item) const = 0;
    virtual FxTreeNode PreviousSibling(FxTreeNode item) const = 0;
    virtual std::string Text(FxTreeNode item) const = 0;
};

// Categories nest at most this deep.
inline constexpr int kFxMaxCategoryLevel = 5;

// 1 for a top-level item, 0 for none.
int FxTreeLevel(const FxTreeShape& tree, FxTreeNode item);
// 0 for an item without children, else 1 + the deepest child's value.
int FxTreeLevelsBelow(const FxTreeShape& tree, FxTreeNode item);
// item is ancestor or lies below it.
bool FxTreeIsWithin(const FxTreeShape& tree, FxTreeNode item, FxTreeNode ancestor);
// The names from the top level down to item joined by a backslash.
std::string FxTreePath(const FxTreeShape& tree, FxTreeNode item);
// The item named by a path ('\' or '/' between names): components are matched from the
// top level down without case; the deepest match (0 when even the first is missing).
FxTreeNode FxTreeFind(const FxTreeShape& tree, const std::string& path);
// Next: the first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one; from no item the first top-level item. 0 at the end.
FxTreeNode FxTreeNext(const FxTreeShape& tree, FxTreeNode item);
// Previous: the previous sibling, else the parent; 0 at the start.
FxTreeNode FxTreePrevious(const FxTreeShape& tree, FxTreeNode item);

// Where a dragged category is over the tree control.
enum class FxDropPlace {
    kOutside,     // above, below, left or right of the control
    kOverItem,    // over target
    kOverNothing  // inside the control but over no item: the top level
};

struct FxCategoryDrop {
    FxTreeNode dragged = 0;
    bool factory = false;       // the dragged category is a factory category
    bool right_button = false;  // the drag runs with the right button
    FxDropPlace place = FxDropPlace::kOutside;
    FxTreeNode target = 0;      // with kOverItem
};

// Whether the tree takes the dragged category there: never onto itself or below itself,
// outside the control, a top-level item onto the top level, deeper than five levels, or a
// factory category with the left button (it can only be copied).
bool FxCategoryDropAccepted(const FxTreeShape& tree, const FxCategoryDrop& drop);

// A category name that the user typed is one path component: not empty, not "." or "..",
// no '/' or '\'.
bool FxIsSafeCategoryName(const std::string& name);

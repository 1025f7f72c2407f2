/*
 * Implements the category tree's rules over the abstract FxTreeShape, using only its parent,
 * child, sibling and text calls, so the same rules serve a tree view and a model. Levels and paths
 * climb parent links, and the drop test combines level, subtree depth and ancestry.
 */
#include "organizer/FxCategoryRules.h"

#include <algorithm>

#include "platform/base/AsciiCase.h"

int FxTreeLevel(const FxTreeShape& tree, FxTreeNode item) {
    int level = 0;
    for (; item; item = tree.Parent(item))
        ++level;
    return level;
}

// Recurses into every descendant: for item, child and grandchild, the item yields 2.
int FxTreeLevelsBelow(const FxTreeShape& tree, FxTreeNode item) {
    int deepest = 0;
    for (FxTreeNode child = tree.FirstChild(item); child; child = tree.NextSibling(child))
        deepest = std::max(deepest, 1 + FxTreeLevelsBelow(tree, child));
    return deepest;
}

bool FxTreeIsWithin(const FxTreeShape& tree, FxTreeNode item, FxTreeNode ancestor) {
    for (; item; item = tree.Parent(item))
        if (item == ancestor)
            return true;
    return false;
}

std::string FxTreePath(const FxTreeShape& tree, FxTreeNode item) {
    std::string path;
    for (; item; item = tree.Parent(item))
        path = path.empty() ? tree.Text(item) : tree.Text(item) + "\\" + path;
    return path;
}

FxTreeNode FxTreeFind(const FxTreeShape& tree, const std::string& path) {
    FxTreeNode found = 0;
    std::size_t start = 0;
    // start passes size() after the last name, which ends the loop. Empty names from doubled or
    // trailing separators are skipped, so "A//B/" finds B under A. Because found starts at 0, the
    // first name is looked up among the top-level items.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        FxTreeNode match = 0;
        for (FxTreeNode child = tree.FirstChild(found); child && !match; child = tree.NextSibling(child))
            if (zn::EqualsNoCase(tree.Text(child), name))
                match = child;
        if (!match)
            break;
        found = match;
    }
    return found;
}

FxTreeNode FxTreeNext(const FxTreeShape& tree, FxTreeNode item) {
    if (FxTreeNode child = tree.FirstChild(item))
        return child;
    for (; item; item = tree.Parent(item))
        if (FxTreeNode next = tree.NextSibling(item))
            return next;
    return 0;
}

FxTreeNode FxTreePrevious(const FxTreeShape& tree, FxTreeNode item) {
    if (!item)
        return 0;
    if (FxTreeNode previous = tree.PreviousSibling(item))
        return previous;
    return tree.Parent(item);
}

bool FxCategoryDropAccepted(const FxTreeShape& tree, const FxCategoryDrop& drop) {
    if (!drop.dragged || (drop.factory && !drop.right_button))
        return false;
    switch (drop.place) {
    case FxDropPlace::kOutside:
        return false;
    case FxDropPlace::kOverNothing:
        // An item already at level 1 gains nothing. At the top level, the dragged item's deepest
        // descendant lands on level 1 + levels below, which must stay within five.
        return FxTreeLevel(tree, drop.dragged) != 1 && FxTreeLevelsBelow(tree, drop.dragged) <= kFxMaxCategoryLevel - 1;
    case FxDropPlace::kOverItem:
        if (!drop.target || FxTreeIsWithin(tree, drop.target, drop.dragged))
            return false;
        // Dropped under target, the dragged item takes level target + 1 and its deepest descendant
        // takes target + 1 + levels below. For example, a target at level 3 allows at most one
        // level below the dragged item.
        return FxTreeLevelsBelow(tree, drop.dragged) + FxTreeLevel(tree, drop.target) <= kFxMaxCategoryLevel - 1;
    }
    return false;
}

bool FxIsSafeCategoryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

/*
 * Checks the category-tree rules against ModelTree, a small in-memory FxTreeShape: depth counts,
 * paths, drop acceptance, next and previous walks, lookup by stored path, and name safety. Node
 * ids are one-based positions in the entry list, and 0 stands for the root or for no node. Each
 * test can therefore name nodes by text and compare results by text, with Text(0) giving an empty
 * string. All tests share one static tree that Library() builds once.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "organizer/FxCategoryRules.h"

namespace {

// A tree of named items; node i + 1 is entry i.
class ModelTree : public FxTreeShape {
public:
    // Entries as (name, parent name or "").
    ModelTree(std::initializer_list<std::pair<const char*, const char*>> entries) {
        for (const auto& [name, parent] : entries) {
            // Parents are looked up by name when the child is added, so a parent must be listed
            // before its children; an empty parent name gives 0, the root.
            m_nodes.push_back({name, *parent ? Node(parent) : 0});
            // The id is the vector size after the push, so entry i gets i + 1; a repeated name
            // points the map at the later entry.
            m_by_name[name] = static_cast<FxTreeNode>(m_nodes.size());
        }
    }
    // map::at throws for a name not in the tree, so every name a test uses must exist.
    FxTreeNode Node(const std::string& name) const { return name.empty() ? 0 : m_by_name.at(name); }
    FxTreeNode Parent(FxTreeNode item) const override { return item ? At(item).parent : 0; }
    FxTreeNode FirstChild(FxTreeNode item) const override { return After(item, 0); }
    FxTreeNode NextSibling(FxTreeNode item) const override { return item ? After(At(item).parent, item) : 0; }
    // Walks the parent's children from the first, keeping the last one seen before item; a first
    // child yields 0.
    FxTreeNode PreviousSibling(FxTreeNode item) const override {
        FxTreeNode previous = 0;
        for (FxTreeNode n = FirstChild(Parent(item)); n && n != item; n = NextSibling(n))
            previous = n;
        return previous;
    }
    std::string Text(FxTreeNode item) const override { return item ? At(item).name : ""; }

private:
    struct Entry {
        std::string name;
        FxTreeNode parent;
    };
    const Entry& At(FxTreeNode n) const { return m_nodes[static_cast<std::size_t>(n - 1)]; }
    // The first child of parent after node `after` in entry order.
    FxTreeNode After(FxTreeNode parent, FxTreeNode after) const {
        // A linear scan of the later entries, so siblings come in entry order.
        for (FxTreeNode n = after + 1; n <= static_cast<FxTreeNode>(m_nodes.size()); ++n)
            if (At(n).parent == parent)
                return n;
        return 0;
    }
    std::vector<Entry> m_nodes;
    std::map<std::string, FxTreeNode> m_by_name;
};

const ModelTree& Library() {
    static const ModelTree tree{
        {"A", ""},      {"A1", "A"},     {"A11", "A1"}, {"A111", "A11"}, {"A2", "A"},         {"B", ""},
        {"B1", "B"},    {"B11", "B1"},   {"B111", "B11"}, {"B1111", "B111"}, {"常用-2", ""},
    };
    return tree;
}

TEST(CategoryRulesTest, LevelsAndLevelsBelow) {
    const ModelTree& t = Library();
    struct Case {
        const char* item;
        int level;
        int below;
    };
    // The root is level 0 with 5 levels below, since B1111 sits at level 5; A has 3 below because
    // A111 is three levels deeper.
    const Case cases[] = {{"", 0, 5},     {"A", 1, 3},     {"A1", 2, 2},  {"A111", 4, 0},
                          {"A2", 2, 0},   {"B", 1, 4},     {"B1111", 5, 0}, {"常用-2", 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(FxTreeLevel(t, t.Node(c.item)), c.level) << c.item;
        EXPECT_EQ(FxTreeLevelsBelow(t, t.Node(c.item)), c.below) << c.item;
    }
    EXPECT_EQ(FxTreePath(t, t.Node("B111")), "B\\B1\\B11\\B111");
}

TEST(CategoryRulesTest, DropAcceptance) {
    const ModelTree& t = Library();
    struct Case {
        const char* what;
        const char* dragged;
        bool factory;
        bool right;
        FxDropPlace place;
        const char* target;
        bool accepted;
    };
    using P = FxDropPlace;
    // The depth cases imply a limit of five levels. A1 carries two levels below it, so a drop onto
    // B1 (level 2) puts A111 at level 5 and is accepted, while a drop onto B11 would make level 6.
    // Leaf A2 lands at level 5 onto B111 and at level 6 onto B1111.
    const Case cases[] = {
        {"onto itself", "A1", false, false, P::kOverItem, "A1", false},
        {"onto its child", "A", false, false, P::kOverItem, "A1", false},
        {"onto a deeper descendant", "A", false, true, P::kOverItem, "A111", false},
        {"onto a sibling", "A2", false, false, P::kOverItem, "A1", true},
        {"outside the control", "A2", false, false, P::kOutside, "", false},
        {"two below onto level 3", "A1", false, false, P::kOverItem, "B11", false},
        {"two below onto level 2", "A1", false, false, P::kOverItem, "B1", true},
        {"leaf onto level 4", "A2", false, false, P::kOverItem, "B111", true},
        {"leaf onto level 5", "A2", false, false, P::kOverItem, "B1111", false},
        {"factory, left button", "A2", true, false, P::kOverItem, "常用-2", false},
        {"factory, right button", "A2", true, true, P::kOverItem, "常用-2", true},
        {"top level over no item", "A", false, false, P::kOverNothing, "", false},
        {"inner over no item", "A1", false, false, P::kOverNothing, "", true},
        {"four below over no item", "B", false, false, P::kOverNothing, "", false},
        {"nothing dragged", "", false, false, P::kOverItem, "A", false},
    };
    for (const Case& c : cases) {
        FxCategoryDrop drop{t.Node(c.dragged), c.factory, c.right, c.place, t.Node(c.target)};
        EXPECT_EQ(FxCategoryDropAccepted(t, drop), c.accepted) << c.what;
    }
}

TEST(CategoryRulesTest, NextAndPreviousWalks) {
    const ModelTree& t = Library();
    std::vector<std::string> forward;
    // Starting from 0 gives the first top-level node, and the expected list is in depth-first
    // order.
    for (FxTreeNode n = FxTreeNext(t, 0); n; n = FxTreeNext(t, n))
        forward.push_back(t.Text(n));
    const std::vector<std::string> expected{"A", "A1", "A11", "A111", "A2", "B", "B1", "B11", "B111", "B1111", "常用-2"};
    EXPECT_EQ(forward, expected);
    struct Case {
        const char* from;
        const char* previous;
    };
    // The cases expect the previous sibling where one exists and the parent otherwise: 常用-2 goes
    // back to B, not to B1111, and A goes back to nothing.
    const Case cases[] = {{"A2", "A1"}, {"A1", "A"}, {"A", ""}, {"B", "A"}, {"B1111", "B111"}, {"常用-2", "B"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(t.Text(FxTreePrevious(t, t.Node(c.from))), c.previous) << c.from;
}

TEST(CategoryRulesTest, StoredPathSelectsTheDeepestExistingAncestor) {
    const ModelTree& t = Library();
    struct Case {
        const char* stored;
        const char* selected;
    };
    // Matching ignores case, accepts either kind of slash and skips empty segments. A missing
    // later segment stops at the deepest match so far, while a missing first segment finds
    // nothing.
    const Case cases[] = {
        {"A\\A1\\A11", "A11"}, {"a\\a1\\gone", "A1"}, {"b/B1/b11/", "B11"}, {"gone\\A1", ""},
        {"", ""},              {"常用-2", "常用-2"},     {"A\\\\A2", "A2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Text(FxTreeFind(t, c.stored)), c.selected) << c.stored;
}

TEST(CategoryRulesTest, SafeCategoryNames) {
    // Empty names, dot-only names and any name holding a slash of either kind are expected to be
    // rejected, while a dot inside a name is allowed.
    const std::pair<const char*, bool> cases[] = {{"New Category", true}, {"常用-4", true}, {"a.b", true},
                                                  {"", false},            {".", false},    {"..", false},
                                                  {"../x", false},        {"a/b", false},  {"a\\b", false}};
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(FxIsSafeCategoryName(name), safe) << name;
}

}  // namespace

/*
 * Collects the user-replaceable textures of an object file: image tags whose attribute 3 is 1, at
 * most kFxTextureSlots of them, each with no id repeated. TextureCollector does the work. Consider
 * checks a single entry, and Walk goes depth-first through containers, entering each container id
 * at most once and no deeper than kMaxDepth. The custom-file entry point offers only the file's
 * top-level entries. The library entry point walks one group. In both, the result is copied out
 * before the file is released.
 */
#include "effects/objects/FxReplaceableTextures.h"

#include <algorithm>
#include <vector>

#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "scene/FxObjectTags.h"

namespace {

// Deeper nesting than any object needs is damage; it would only cost stack.
constexpr int kMaxDepth = 32;
// Index into the tag entry's attributes array.
constexpr DWORD kReplaceableAttribute = 3;

class TextureCollector {
public:
    TextureCollector(CFxTagFile* file, WORD language) : m_file(file), m_language(language) {}

    // Entry i of list when it is a replaceable image tag.
    void Consider(CFxTagList* list, int i) {
        const DWORD id = list->GetEntryId(nullptr, i);
        // Once five are listed, every further entry is ignored. Entries that are not image tags
        // never count.
        if (m_list.count >= kFxTextureSlots || FxTagType(id) != FX_TAG_IMAGE)
            return;
        // An image tag met twice, for example under two groups, keeps its first position only.
        if (std::find(m_list.ids, m_list.ids + m_list.count, id) != m_list.ids + m_list.count)
            return;
        CFxTagStream tag;
        // A tag that cannot be opened is skipped like one that is not marked replaceable.
        if (!tag.Open(list, i, FALSE) || tag.GetEntry().attributes[kReplaceableAttribute] != 1)
            return;
        // Zero-filled, so if GetString writes nothing the name is empty rather than garbage.
        char text[260] = {};
        m_file->GetString(id, text, sizeof text, m_language);
        std::string name(text);
        // Only the last extension goes: "wood.bmp" gives "wood", "a.b.bmp" gives "a.b", and a name
        // without a dot stays whole.
        if (const auto dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
        m_list.ids[m_list.count] = id;
        m_list.names[m_list.count] = name;
        ++m_list.count;
    }

    void Walk(CFxTagList* list, int depth) {
        const int count = list->GetEntryCount();
        for (int i = 0; i < count && m_list.count < kFxTextureSlots; ++i) {
            const DWORD id = list->GetEntryId(nullptr, i);
            if (!FxIsContainerTag(id)) {
                Consider(list, i);
                continue;
            }
            // A container met again (a group inside itself, or shared) is walked once.
            if (depth >= kMaxDepth || std::find(m_entered.begin(), m_entered.end(), id) != m_entered.end())
                continue;
            // The id is recorded before descending, so a group that contains itself is skipped on
            // the way back in.
            m_entered.push_back(id);
            CFxTagContainer child;
            // A container that fails to open is passed over, and the walk goes on with the next
            // entry.
            if (child.Open(list, i, FALSE))
                Walk(&child, depth + 1);
        }
    }

    void Enter(DWORD id) { m_entered.push_back(id); }
    const FxReplaceableTextures& Result() const { return m_list; }

private:
    CFxTagFile* m_file;
    WORD m_language;
    FxReplaceableTextures m_list;
    std::vector<DWORD> m_entered;
};

}  // namespace

FxReplaceableTextures FxListCustomTextures(const char* path, WORD language) {
    FxReplaceableTextures result;
    CFxTagFile file;
    if (!path || !path[0] || !file.Open(path, FALSE))
        return result;
    {
        TextureCollector collector(&file, language);
        const int count = file.GetEntryCount();
        // Only top-level entries are offered here. Containers are not walked, because Consider
        // rejects anything that is not an image tag.
        for (int i = 0; i < count; ++i)
            collector.Consider(&file, i);
        // Copied inside the block so the collector, which points at file, is gone before Release.
        result = collector.Result();
    }
    file.Release();
    return result;
}

FxReplaceableTextures FxListLibraryTextures(const char* path, DWORD group_id, WORD language) {
    FxReplaceableTextures result;
    CFxTagFile file;
    if (!path || !path[0] || !file.Open(path, FALSE))
        return result;
    {
        TextureCollector collector(&file, language);
        const int index = file.FindEntry(0, group_id);
        CFxTagContainer group;
        // The group must exist in the file and its id must be of group type. Otherwise nothing is
        // listed.
        if (index >= 0 && FxTagType(group_id) == FX_TAG_GROUP && group.Open(&file, index, FALSE)) {
            // Marking the group entered keeps a nested reference back to it from being walked a
            // second time.
            collector.Enter(group_id);
            collector.Walk(&group, 0);
        }
        result = collector.Result();
    }
    file.Release();
    return result;
}

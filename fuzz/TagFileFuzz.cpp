// Tagged files: every entry, string and child is read; then the file is edited, saved and
// reopened, and the edit must read back.

#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"

namespace {

// Caps on entries per list and on nesting depth keep a hostile file from making Walk run long or
// recurse deeply.
constexpr int kMaxEntries = 64;
constexpr int kMaxDepth = 6;
// The id of the tag Edit adds; CheckEdit finds the tag again by this id alone.
constexpr DWORD kNewId = 0x7FFE0001;
// sizeof includes the terminating NUL, so five bytes are written and five compared.
constexpr char kNewData[] = "fuzz";
constexpr char kNewText[] = "Text";

// Types from the container type upward are containers, except the deleted type, which is never
// opened as one.
bool IsContainer(DWORD id) { return FxTagType(id) >= kFxTagContainerType && FxTagType(id) != kFxTagDeletedType; }

// Reads every entry's strings and data, recursing into containers; past kMaxDepth a container is
// read as a plain stream instead.
void Walk(CFxTagList& list, int depth) {
    const int count = list.GetEntryCount();
    for (int i = 0; i < count && i < kMaxEntries; ++i) {
        const DWORD id = list.GetEntryId(nullptr, i);
        char text[64];
        // Strings are read into a small buffer, by index, and with no buffer and size zero, so the
        // size-only path runs too.
        list.GetString(id, text, sizeof text, 0);
        list.GetStringByIndex(id, 1, text, sizeof text);
        list.GetString(id, nullptr, 0, 1031);
        if (IsContainer(id) && depth < kMaxDepth) {
            CFxTagContainer child;
            if (child.Open(&list, i, FALSE)) {
                Walk(child, depth + 1);
                child.Close();
            }
        } else {
            CFxTagStream stream;
            if (stream.Open(&list, i, FALSE)) {
                char data[256];
                stream.ReadAt(0, data, sizeof data);
                // Asks for 16 bytes from 8 before the end, so the read runs past the end: a
                // 100-byte stream is read at 92 with 8 bytes left; streams of 8 bytes or fewer are
                // read from 0.
                stream.ReadAt(stream.GetSize() > 8 ? stream.GetSize() - 8 : 0, data, 16);
                stream.Commit();
            }
        }
    }
}

// Adds a tag with data and a string, grows the first plain tag and gives the first
// container a new child. True when the new tag was made.
bool Edit(CFxTagFile& file) {
    // One pass finds the first container and the first plain tag that is not deleted, among the
    // first kMaxEntries entries.
    int first_plain = -1, first_container = -1;
    for (int i = 0; i < file.GetEntryCount() && i < kMaxEntries; ++i) {
        const DWORD id = file.GetEntryId(nullptr, i);
        if (IsContainer(id)) {
            if (first_container < 0) first_container = i;
        } else if (first_plain < 0 && FxTagType(id) != kFxTagDeletedType) {
            first_plain = i;
        }
    }
    if (first_container >= 0) {
        CFxTagContainer unchanged;  // closed without changes, children or none
        if (unchanged.Open(&file, first_container, TRUE)) unchanged.Close();
    }
    if (first_plain >= 0) {
        CFxTagStream grow;
        if (grow.Open(&file, first_plain, TRUE)) {
            // Appends four bytes at the current end: a 10-byte tag becomes 14 bytes.
            grow.WriteAt(grow.GetSize(), "more", 4);
            grow.Commit();
        }
    }
    CFxTagStream added;
    if (!added.Create(&file, kNewId)) return false;
    // Commit runs even after a short write, so the stream is always closed before false comes
    // back.
    const bool written = added.Write(kNewData, sizeof kNewData) == sizeof kNewData;
    if (!added.Commit() || !written) return false;
    // The container is opened for writing again only after the new tag is committed, so the child
    // it gains already exists in the file.
    if (first_container >= 0) {
        CFxTagContainer group;
        if (group.Open(&file, first_container, TRUE)) {
            group.AddChild(kNewId);
            group.Close();
        }
    }
    // Edit succeeds only when PutString returns exactly 1.
    return file.PutString(kNewId, kNewText, 1031) == 1;
}

// Reopens the saved file read-only, checks the added tag's data and string, then walks the whole
// file, including the container that gained a child.
void CheckEdit(const char* path) {
    CFxTagFile file;
    zn::fuzz::Check(file.Open(path, FALSE) == 1, "a saved file reopens");
    const int at = file.FindEntry(0, kNewId);
    zn::fuzz::Check(at >= 0, "the added tag is in the saved file");
    CFxTagStream added;
    zn::fuzz::Check(added.Open(&file, at, FALSE) == 1, "the added tag opens");
    char data[sizeof kNewData] = {};
    zn::fuzz::Check(added.ReadAt(0, data, sizeof data) == sizeof data && std::memcmp(data, kNewData, sizeof data) == 0,
                    "the added tag keeps its data");
    added.Commit();
    char text[16] = {};
    file.GetString(kNewId, text, sizeof text, 1031);
    zn::fuzz::Check(std::strcmp(text, kNewText) == 0, "the added string reads back");
    Walk(file, 0);
    file.Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zn::fuzz::WriteInput("Input.KWO", data, size).string();
    {
        CFxTagFile file;
        if (!file.Open(path.c_str(), FALSE)) return 0;
        Walk(file, 0);
        file.Release();
    }
    CFxTagFile file;
    // A file that opens only read-only is not edited.
    if (!file.Open(path.c_str(), TRUE) || file.IsReadOnly()) return 0;
    const bool edited = Edit(file);
    // The checks run only when Release returns 1 and the edit succeeded, so an edit that was not
    // saved is never checked.
    if (file.Release() == 1 && edited) CheckEdit(path.c_str());
    return 0;
}

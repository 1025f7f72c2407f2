/*
 * Checks the framework's growable arrays, text and path buffers and reference counting by pushing
 * each through boundary cases and comparing counts, capacities and contents. CFxPtrArray and
 * CFxByteBuffer grow and shrink in whole steps of the size given at construction. CFxTextBuffer
 * keeps a terminated string whose count includes the terminator. FxAssignRef and FxReleaseRef are
 * checked through an object that counts its own destruction.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fxcore/FxBuffer.h"
#include "fxcore/FxPathBuffer.h"
#include "fxcore/FxRef.h"
#include "fxcore/FxTextBuffer.h"

namespace {

// Counts destructions of CountedObject; ReferenceCounts sets it to 0 before it starts.
int g_deleted = 0;

struct CountedObject : CFxRefObject {
    ~CountedObject() override { ++g_deleted; }
};

// Integers passed as pointer values; the arrays store them and the tests only compare them.
void* Item(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

TEST(FxBufferTest, CapacityMovesInWholeGrowSteps) {
    // The grow step is 10: capacity is 10 after the first Add and 20 after the eleventh, which
    // returns index 10.
    CFxPtrArray array(10);
    EXPECT_EQ(array.Add(Item(1)), 0);
    EXPECT_EQ(array.GetCapacity(), 10u);
    for (std::uintptr_t i = 2; i <= 10; ++i)
        array.Add(Item(i));
    EXPECT_EQ(array.GetCapacity(), 10u);
    EXPECT_EQ(array.Add(Item(11)), 10);
    EXPECT_EQ(array.GetCapacity(), 20u);

    // Removing one element around a step boundary does not give the step back.
    array.RemoveAt(10, 1);
    EXPECT_EQ(array.GetCapacity(), 20u);
    array.Add(Item(11));

    // 9 of 11 removed: 2 left, more than one step free -> one step.
    EXPECT_EQ(array.RemoveAt(1, 9), 1);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetCapacity(), 10u);
    EXPECT_EQ(array.GetAt(0), Item(1));
    EXPECT_EQ(array.GetAt(1), Item(11));

    EXPECT_EQ(array.RemoveAt(0, 100), 1);  // n limited to what is there
    EXPECT_EQ(array.GetCount(), 0u);
    // Emptying the array gives back all of its capacity and frees the data.
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(FxBufferTest, InsertSetRemoveAndReserve) {
    // A grow step of 4, which SetGrowStep(0) later returns as the previous step.
    CFxByteBuffer bytes(4);
    const BYTE abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(bytes.InsertAt(0, abc, 3), 1);
    EXPECT_EQ(bytes.InsertAt(99, "d", 1), 1);  // an index past the end appends
    EXPECT_EQ(bytes.InsertAt(1, "XY", 2), 1);
    ASSERT_EQ(bytes.GetCount(), 6u);
    EXPECT_EQ(std::memcmp(bytes.GetData(), "aXYbcd", 6), 0);

    EXPECT_EQ(bytes.RemoveAt(6, 1), 0);  // at the count: nothing
    EXPECT_EQ(bytes.RemoveAt(1, 2), 1);
    EXPECT_EQ(std::memcmp(bytes.GetData(), "abcd", 4), 0);

    // SetAt past the end grows; the gap is zeroed.
    EXPECT_EQ(bytes.SetAt(6, "z", 1), 1);
    ASSERT_EQ(bytes.GetCount(), 7u);
    EXPECT_EQ(std::memcmp(bytes.GetData(), "abcd\0\0z", 7), 0);

    UINT capacity = bytes.GetCapacity();
    EXPECT_EQ(bytes.Reserve(0), capacity);
    EXPECT_EQ(bytes.Reserve(3), capacity + 3);  // exactly, not in steps
    EXPECT_EQ(bytes.SetGrowStep(0), 4u);        // 0 is taken as 1
    EXPECT_EQ(bytes.Resize(2), 2u);
    EXPECT_EQ(bytes.RemoveAll(), 1);
    EXPECT_EQ(bytes.GetCount(), 0u);
}

TEST(FxBufferTest, TextBufferKeepsTerminatedText) {
    CFxTextBuffer text;
    EXPECT_STREQ(text.GetText(), "");
    // Even an empty text holds its terminator, so the count is 1.
    EXPECT_EQ(text.GetCount(), 1u);
    text.Assign("Fehler");
    text.Append(": ");
    text.Append("设定初值失败.");
    EXPECT_STREQ(text.GetText(), "Fehler: 设定初值失败.");
    EXPECT_EQ(text.GetCount(), std::strlen(text.GetText()) + 1);

    // Format returns 1 on success, and %08x pads to eight lowercase hex digits.
    EXPECT_EQ(text.Format("%s %08x", "code", 0x300001A1u), 1);
    EXPECT_STREQ(text.GetText(), "code 300001a1");
    EXPECT_EQ(text.Format("%s", ""), 0);  // an empty result clears
    EXPECT_STREQ(text.GetText(), "");

    std::string long_text(70000, 'x');
    EXPECT_EQ(text.Format("%s", long_text.c_str()), 0);  // never fits in 65535 bytes
    EXPECT_STREQ(text.GetText(), "");
    std::string fits(40000, 'y');
    // 40000 bytes fit under the 65535-byte limit, and GetLength leaves out the terminator.
    EXPECT_EQ(text.Format("%s", fits.c_str()), 1);
    EXPECT_EQ(text.GetLength(), 40000u);

    text.Assign(text.GetText() + 39990);  // from inside itself
    EXPECT_STREQ(text.GetText(), "yyyyyyyyyy");
    EXPECT_EQ(text.Clear(), 1);
    EXPECT_STREQ(text.GetText(), "");
}

TEST(FxBufferTest, ReferenceCounts) {
    g_deleted = 0;
    auto* object = new CountedObject;
    CFxRefObject* slot = nullptr;
    CFxRefObject* other = nullptr;
    slot = FxAssignRef(slot, static_cast<CFxRefObject*>(object));
    other = FxAssignRef(other, slot);
    // Each assignment takes a reference, so two slots holding the object give a count of 2.
    EXPECT_EQ(object->m_ref_count, 2);
    FxReleaseRef(other);
    EXPECT_EQ(object->m_ref_count, 1);
    EXPECT_EQ(g_deleted, 0);

    // Assigning a slot its own value keeps the object alive.
    slot = FxAssignRef(slot, slot);
    EXPECT_EQ(object->m_ref_count, 1);
    EXPECT_EQ(g_deleted, 0);

    // Assigning null releases the last reference and destroys the object; releasing null
    // afterwards is allowed.
    slot = FxAssignRef(slot, static_cast<CFxRefObject*>(nullptr));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(g_deleted, 1);
    FxReleaseRef(nullptr);
}

TEST(FxBufferTest, PathBuffer) {
    FxPathBuffer path;
    path.StripLast();  // nothing allocated: left alone
    EXPECT_STREQ(path.GetText(), "");
    // Appended parts are joined with a backslash, and StripLast removes the last one until the
    // path is empty.
    path.Append("a");
    path.Append("b");
    path.Append("c");
    EXPECT_STREQ(path.GetText(), "a\\b\\c");
    path.StripLast();
    EXPECT_STREQ(path.GetText(), "a\\b");
    path.StripLast();
    path.StripLast();
    EXPECT_STREQ(path.GetText(), "");

    path.Append(std::string(300, 'k').c_str());  // does not fit: refused whole
    EXPECT_STREQ(path.GetText(), "");

    float v[2] = {2.0f, -3.0f};
    const float s[2] = {0.5f, 2.0f};
    // FxScaleVec2 multiplies component by component: 2 times 0.5 is 1, and -3 times 2 is -6.
    FxScaleVec2(v, s);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], -6.0f);
}

}  // namespace

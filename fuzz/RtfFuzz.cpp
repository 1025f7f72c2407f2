// Rich text: whatever reads, written and read again, gives the same document.

#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/richedit/RtfDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = zn::richedit::ReadRtf(text);
    // Text that ReadRtf refuses ends the run; only accepted documents go through the round trip.
    if (!document) return 0;
    const std::string written = zn::richedit::WriteRtf(*document);
    auto back = zn::richedit::ReadRtf(written);
    zn::fuzz::Check(back.Ok(), "written text reads back");
    zn::fuzz::Check(*back == *document, "written text reads back to the same document");
    // Writing the reread document must give the same text byte for byte, so one write already
    // reaches a fixed point.
    zn::fuzz::Check(zn::richedit::WriteRtf(*back) == written, "writing is stable");
    // Truncate runs on a document that read, at half its characters: 7 characters are cut to 3.
    document->Truncate(document->CharacterCount() / 2);
    return 0;
}

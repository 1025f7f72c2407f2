// Decoding through FreeImage. A decoder that asks for bytes beyond the end of the file
// was given a truncated file: its picture is refused rather than shown half made up.

#include "common/FxImageDecoder.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/AsciiCase.h"
#include "platform/base/ImageLimits.h"

namespace zn::common {

// Whether a decoded image carries an alpha channel the caller should keep.
enum class ImageAlpha { None, Kept };

// Lets the decoder's free functions reach FxDecodedImage's private handle while FreeImage types
// stay out of the header. Set unloads any bitmap the image already holds before adopting the new
// one, so it is the single place where ownership of a bitmap changes hands.
class FxImageDecoderAccess {
public:
    // The stored handle as a FreeImage bitmap; null for an empty image.
    static FIBITMAP* Get(const FxDecodedImage& image) { return static_cast<FIBITMAP*>(image.m_bitmap); }
    static void Set(FxDecodedImage& image, FIBITMAP* bitmap, ImageAlpha alpha) {
        if (image.m_bitmap)
            FreeImage_Unload(static_cast<FIBITMAP*>(image.m_bitmap));
        image.m_bitmap = bitmap;
        // Only ImageAlpha::Kept marks alpha here; Normalize may still set m_alpha afterwards for
        // 32-bit pictures.
        image.m_alpha = alpha == ImageAlpha::Kept;
    }
};

namespace {

struct ExtensionType {
    const char* extension;
    FREE_IMAGE_FORMAT type;
};

// Matched exactly after lowering, so "JPG" finds FIF_JPEG while an extension not in the table (say
// "jpe") falls through to content sniffing in DecodeImageFile.
constexpr ExtensionType kExtensionTypes[] = {
    {"tga", FIF_TARGA}, {"koa", FIF_KOALA}, {"pcd", FIF_PCD},  {"psd", FIF_PSD},   {"iff", FIF_IFF},
    {"tif", FIF_TIFF},  {"tiff", FIF_TIFF}, {"jng", FIF_JNG},  {"mng", FIF_MNG},   {"bmp", FIF_BMP},
    {"ras", FIF_RAS},   {"cut", FIF_CUT},   {"pcx", FIF_PCX},  {"wbmp", FIF_WBMP}, {"jpg", FIF_JPEG},
    {"jpeg", FIF_JPEG},
};

// An open file that FreeImage reads through the functions below, noting reads past its end.
struct Source {
    std::FILE* file = nullptr;
    // Set by ReadProc; DecodeImageFile resets it just before the full load, so reads made while
    // sniffing or reading the header do not count.
    bool read_past_end = false;

    // The "e" in the mode asks the C library for close-on-exec; a failed open leaves file null,
    // which DecodeImageFile checks before any read.
    explicit Source(const char* path) : file(std::fopen(path, "rbe")) {}
    ~Source() {
        if (file)
            std::fclose(file);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
};

// fread counts whole items; only a request that gets none at all (with nonzero size and count) is
// flagged, while a short but nonzero read is not.
unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* source = static_cast<Source*>(handle);
    const std::size_t n = std::fread(buffer, size, count, source->file);
    if (n == 0 && size != 0 && count != 0)
        source->read_past_end = true;
    return static_cast<unsigned>(n);
}

// Decoding never writes, so a write reports zero items.
unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
    return std::fseek(static_cast<Source*>(handle)->file, offset, origin);
}

long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(static_cast<Source*>(handle)->file); }

FreeImageIO g_io = {ReadProc, WriteProc, SeekProc, TellProc};

// extension() keeps the leading dot, so ".TGA" becomes "tga" after the cut and lowering; a size
// below 2 covers both no extension and a bare trailing dot.
FREE_IMAGE_FORMAT TypeFromExtension(const std::filesystem::path& file_name) {
    std::string extension = file_name.extension().string();
    if (extension.size() < 2)
        return FIF_UNKNOWN;
    extension = zn::ToLowerAscii(std::string_view(extension).substr(1));
    for (const ExtensionType& entry : kExtensionTypes)
        if (extension == entry.extension)
            return entry.type;
    return FIF_UNKNOWN;
}

// Rewinds first because the failed load left the position anywhere; true only when the file starts
// with the two bytes 'B' and 'M'.
bool HasBmpSignature(Source& source) {
    unsigned char magic[2] = {};
    std::rewind(source.file);
    return std::fread(magic, 1, 2, source.file) == 2 && magic[0] == 'B' && magic[1] == 'M';
}

// Reads only the header where the format allows it, so that a picture beyond the limit is
// refused before its pixels are allocated.
bool WithinPixelLimit(FREE_IMAGE_FORMAT type, Source& source) {
    // Formats that cannot load a header alone pass here and are checked only by the full load.
    if (!FreeImage_FIFSupportsNoPixels(type))
        return true;
    std::rewind(source.file);
    FIBITMAP* header = FreeImage_LoadFromHandle(type, &g_io, &source, FIF_LOAD_NOPIXELS);
    if (!header)
        return true;  // the full load reports the fault
    const bool fits = ImageWithinLimit(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
    FreeImage_Unload(header);
    return fits;
}

// Writes 255 into the fourth byte of every 4-byte pixel; only called on 32-bit conversions, where
// that byte is alpha.
void SetOpaque(FIBITMAP* bitmap) {
    const unsigned width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x)
            row[4 * x + 3] = 255;
    }
}

}  // namespace

FxDecodedImage::~FxDecodedImage() {
    if (m_bitmap)
        FreeImage_Unload(static_cast<FIBITMAP*>(m_bitmap));
}

// The source is left empty so its destructor does not unload the bitmap now owned here.
FxDecodedImage::FxDecodedImage(FxDecodedImage&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, nullptr)), m_alpha(other.m_alpha) {}

FxDecodedImage& FxDecodedImage::operator=(FxDecodedImage&& other) noexcept {
    if (this != &other) {
        // Set unloads this image's previous bitmap before taking the other's; the other's alpha
        // flag comes along.
        FxImageDecoderAccess::Set(*this, static_cast<FIBITMAP*>(std::exchange(other.m_bitmap, nullptr)),
                                  other.m_alpha ? ImageAlpha::Kept : ImageAlpha::None);
    }
    return *this;
}

int FxDecodedImage::Width() const { return static_cast<int>(FreeImage_GetWidth(FxImageDecoderAccess::Get(*this))); }

int FxDecodedImage::Height() const {
    return static_cast<int>(FreeImage_GetHeight(FxImageDecoderAccess::Get(*this)));
}

int FxDecodedImage::BitsPerPixel() const {
    return static_cast<int>(FreeImage_GetBPP(FxImageDecoderAccess::Get(*this)));
}

// FreeImage keeps its rows bottom-up.
std::uint8_t* FxDecodedImage::TopRow() const {
    return FreeImage_GetScanLine(FxImageDecoderAccess::Get(*this), Height() - 1);
}

// Negated because going down from the top row moves back in memory: a pitch of 400 gives -400.
int FxDecodedImage::Stride() const { return -static_cast<int>(FreeImage_GetPitch(FxImageDecoderAccess::Get(*this))); }

bool FxDecodedImage::Normalize(bool want24) {
    FIBITMAP* bitmap = FxImageDecoderAccess::Get(*this);
    if (!bitmap)
        return false;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    // Already standard: nothing is converted and only the alpha flag follows the depth, so a
    // 32-bit picture stays 32 bits even when want24.
    if (type == FIT_BITMAP && (bpp == 24 || bpp == 32)) {
        m_alpha = bpp == 32;
        return true;
    }
    // Only the 16-bit and float RGBA types keep alpha; every other picture that reaches the
    // conversion comes out opaque.
    const bool keeps_alpha = type == FIT_RGBA16 || type == FIT_RGBAF;
    FIBITMAP* work = bitmap;
    FIBITMAP* standard = nullptr;
    if (type == FIT_BITMAP) {
        // Switching off a palette picture's transparency keeps the conversion below from turning
        // transparent entries into alpha.
        FreeImage_SetTransparent(bitmap, FALSE);
    } else if (type != FIT_RGB16 && type != FIT_RGBA16 && type != FIT_UINT16) {
        // Types other than the 16-bit RGB ones (which the 24/32-bit conversions read directly) are
        // first brought to a standard bitmap, scaled linearly because of TRUE.
        standard = FreeImage_ConvertToStandardType(bitmap, TRUE);
        if (!standard)
            return false;
        work = standard;
    }
    // want24 is ignored for alpha-bearing types, which always come out 32 bits.
    const bool to24 = want24 && !keeps_alpha;
    FIBITMAP* converted = to24 ? FreeImage_ConvertTo24Bits(work) : FreeImage_ConvertTo32Bits(work);
    // The intermediate bitmap is freed whether or not the conversion worked; the original stays in
    // the image until Set replaces it.
    if (standard)
        FreeImage_Unload(standard);
    if (!converted)
        return false;
    if (!to24 && !keeps_alpha)
        SetOpaque(converted);
    // Set unloads the original bitmap, still held by this image, and adopts the converted one.
    FxImageDecoderAccess::Set(*this, converted, keeps_alpha ? ImageAlpha::Kept : ImageAlpha::None);
    return true;
}

FxDecodeResult DecodeImageFile(const char* path, FxDecodedImage& out) {
    const std::filesystem::path file_name = std::filesystem::path(path).filename();
    FREE_IMAGE_FORMAT type = TypeFromExtension(file_name);
    // A name with no dot and no known extension is refused without opening the file; a name with
    // an unknown extension is sniffed from its contents below.
    if (type == FIF_UNKNOWN && file_name.string().find('.') == std::string::npos)
        return FxDecodeResult::kFailed;
    Source source(path);
    if (!source.file)
        return FxDecodeResult::kFailed;
    if (type == FIF_UNKNOWN) {
        // Guesses the type from up to 16 bytes through the handle; a type FreeImage cannot read is
        // refused.
        type = FreeImage_GetFileTypeFromHandle(&g_io, &source, 16);
        if (type == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(type))
            return FxDecodeResult::kFailed;
    }
    if (!WithinPixelLimit(type, source))
        return FxDecodeResult::kFailed;
    // Sniffing and the header pass moved the position and may have set the flag, so both are reset
    // before the full load.
    std::rewind(source.file);
    source.read_past_end = false;
    // JPEG_ACCURATE picks FreeImage's accurate decoding for JPEG; other formats load with default
    // flags.
    FIBITMAP* bitmap = FreeImage_LoadFromHandle(type, &g_io, &source, type == FIF_JPEG ? JPEG_ACCURATE : 0);
    if (bitmap && source.read_past_end) {
        FreeImage_Unload(bitmap);
        return FxDecodeResult::kFailed;
    }
    if (!bitmap)
        return type == FIF_BMP && HasBmpSignature(source) ? FxDecodeResult::kBmpRefused : FxDecodeResult::kFailed;
    FxImageDecoderAccess::Set(out, bitmap, ImageAlpha::None);
    return FxDecodeResult::kDecoded;
}

// An empty image comes back for missing bits, nonpositive sizes or a failed conversion.
FxDecodedImage ImageFromRawDib(const FxRawDib& dib) {
    FxDecodedImage image;
    if (!dib.bits || dib.width <= 0 || dib.height <= 0)
        return image;
    // The rows are copied into a new FreeImage bitmap, so dib.bits is only read; top_down tells
    // FreeImage which end of the buffer holds the first row.
    FIBITMAP* bitmap = FreeImage_ConvertFromRawBits(
        static_cast<BYTE*>(const_cast<void*>(dib.bits)), dib.width, dib.height, dib.pitch,
        static_cast<unsigned>(dib.bits_per_pixel), dib.masks[0], dib.masks[1], dib.masks[2], dib.top_down ? TRUE : FALSE);
    if (!bitmap)
        return image;
    if (dib.bits_per_pixel <= 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        // Every palette entry is set: 2, 16 or 256 entries for 1, 4 or 8 bits, and entries past
        // palette_size, or all of them without a palette, become black.
        const int entries = 1 << dib.bits_per_pixel;
        for (int i = 0; palette && i < entries; ++i) {
            // Blue sits in the low byte, then green, then red, as the shifts below take them
            // apart.
            const std::uint32_t c = dib.palette && i < dib.palette_size ? dib.palette[i] : 0;
            palette[i].rgbBlue = static_cast<BYTE>(c);
            palette[i].rgbGreen = static_cast<BYTE>(c >> 8);
            palette[i].rgbRed = static_cast<BYTE>(c >> 16);
            palette[i].rgbReserved = 0;
        }
    }
    FxImageDecoderAccess::Set(image, bitmap, ImageAlpha::None);
    return image;
}

// Called through FxsInitImageLibrary when the common library loads; ReleaseImageDecoder is its
// counterpart at unload.
void InitImageDecoder() { FreeImage_Initialise(FALSE); }

void ReleaseImageDecoder() { FreeImage_DeInitialise(); }

}  // namespace zn::common

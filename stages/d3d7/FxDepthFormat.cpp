/*
 * Finds the k-th depth-buffer format of a device by running Direct3D's format enumeration with a
 * callback. The callback counts only formats whose flags are exactly DDPF_ZBUFFER and cancels at
 * the wanted one.
 */
#include "stages/d3d7/FxDepthFormat.h"

namespace {

struct DepthSearch {
    DWORD wanted_index;
    DWORD index = 0;
    bool found = false;
    DDPIXELFORMAT format{};
};

HRESULT OnDepthFormat(DDPIXELFORMAT* format, void* context) {
    auto* search = static_cast<DepthSearch*>(context);
    if (!format || format->dwFlags != DDPF_ZBUFFER)
        return D3DENUMRET_OK;
    // Formats that are passed over don't advance index, so k counts accepted formats only.
    if (search->index++ == search->wanted_index) {
        search->format = *format;
        search->found = true;
        return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

}  // namespace

bool FxFindDepthFormat(IDirect3D7* d3d, REFCLSID device, DWORD k, DDPIXELFORMAT* format) {
    DepthSearch search{k};
    d3d->EnumZBufferFormats(device, &OnDepthFormat, &search);
    if (search.found)
        *format = search.format;
    return search.found;
}

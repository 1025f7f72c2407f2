/*
 * Implements the Win32-style resource calls over the registry. An HRSRC is a pointer to the found
 * ResourceEntry, LoadResource returns its data pointer as the HGLOBAL, and LockResource hands that
 * back unchanged, so nothing is allocated or freed. The single-module calls turn a null module
 * into the main program; the InModules variants skip null modules instead.
 */
#include "platform/res/Resources.h"

#include <cstring>

#include "platform/base/Utf8.h"
#include "platform/res/ResourceRegistry.h"

namespace {

using zn::res::ResourceRegistry;

HMODULE Resolve(HMODULE module) {
    return module != nullptr ? module : zn::res::MainProgramModule();
}

const zn::res::ResourceEntry* Entry(HRSRC resource) {
    return reinterpret_cast<const zn::res::ResourceEntry*>(resource);
}

}  // namespace

extern "C" {

// An invalid type or name key yields a null HRSRC.
HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    const auto* entry = ResourceRegistry::Instance().FindEntry(Resolve(module), zn::res::MakeKey(type),
                                                               zn::res::MakeKey(name), language);
    return reinterpret_cast<HRSRC>(const_cast<zn::res::ResourceEntry*>(entry));
}

// The arguments are swapped into FindResourceEx's type-then-name order; asking for LANG_NEUTRAL
// makes neutral entries rank first.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceEx(module, type, name, LANG_NEUTRAL);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) {
        return nullptr;
    }
    return const_cast<void*>(Entry(resource)->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? Entry(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

// A null buffer or a size below 1 returns 0 without touching buf.
int LoadString(HMODULE module, UINT id, LPSTR buf, int size) {
    if (buf == nullptr || size < 1) {
        return 0;
    }
    const auto* entry = ResourceRegistry::Instance().FindString(Resolve(module), id);
    if (entry == nullptr) {
        buf[0] = '\0';
        return 0;
    }
    // The cut and the count returned come from CopyUtf8Cut, with size as the whole buffer.
    return static_cast<int>(zn::CopyUtf8Cut(buf, static_cast<std::size_t>(size), {entry->text, entry->size}));
}

}  // extern "C"

namespace zn::res {

const DialogTemplate* FindDialogTemplate(HMODULE module, LPCSTR name) {
    HRSRC resource = FindResource(module, name, RT_DIALOG);
    return static_cast<const DialogTemplate*>(LockResource(LoadResource(module, resource)));
}

// The range check comes before MAKEINTRESOURCE, which keeps only 16 bits; without it, 65537 would
// become id 1.
const DialogTemplate* FindDialogTemplate(HMODULE module, int id) {
    if (id <= 0 || id > 0xFFFF) {
        return nullptr;
    }
    return FindDialogTemplate(module, MAKEINTRESOURCE(id));
}

FoundResource FindInModules(std::initializer_list<HMODULE> modules, LPCSTR name, LPCSTR type) {
    for (HMODULE module : modules) {
        if (module == nullptr) {
            continue;
        }
        if (HRSRC resource = FindResource(module, name, type)) {
            return {module, resource};
        }
    }
    return {};
}

int LoadStringInModules(std::initializer_list<HMODULE> modules, UINT id, LPSTR buf, int size) {
    // buf is cleared first, so a miss in every module, or a list of only nulls, leaves it empty.
    if (buf != nullptr && size >= 1) {
        buf[0] = '\0';
    }
    for (HMODULE module : modules) {
        if (module == nullptr) {
            continue;
        }
        // Checked first so that the first module holding the string wins, even when the string is
        // empty and LoadString returns 0.
        if (ResourceRegistry::Instance().FindString(module, id) != nullptr) {
            return LoadString(module, id, buf, size);
        }
    }
    return 0;
}

const DialogTemplate* FindDialogTemplateInModules(std::initializer_list<HMODULE> modules, LPCSTR name) {
    FoundResource found = FindInModules(modules, name, RT_DIALOG);
    return found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(found.module, found.resource)))
                 : nullptr;
}

}  // namespace zn::res

// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the AppUserModelID stored in a shortcut (System.AppUserModel.ID of a .lnk), read through
// the shell's own link object as the taskbar reads it; scripts/windows/check-wine.sh checks the
// installer's Start-menu entry with it.
//
//   shortcut-app-id.exe SHORTCUT.lnk
//
// Exits with 0 and the id on the standard output (UTF-8), 1 with the failed step and its
// HRESULT on the standard error, 2 on a wrong command line.
#include <initguid.h>

#include <objbase.h>
#include <propkey.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

int Failed(const char* step, HRESULT result) {
    std::fprintf(stderr, "%s: HRESULT 0x%08lx\n", step, static_cast<unsigned long>(result));
    return 1;
}

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    if (!bytes.empty())
        bytes.pop_back(); // the terminating null
    return bytes;
}

int Read(const wchar_t* path) {
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(result))
        return Failed("CoCreateInstance(CLSID_ShellLink)", result);
    int status = 1;
    IPersistFile* file = nullptr;
    IPropertyStore* store = nullptr;
    if (FAILED(result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        Failed("QueryInterface(IPersistFile)", result);
    else if (FAILED(result = file->Load(path, STGM_READ)))
        Failed("IPersistFile::Load", result);
    else if (FAILED(result =
                        link->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&store))))
        Failed("QueryInterface(IPropertyStore)", result);
    else {
        PROPVARIANT value;
        PropVariantInit(&value);
        if (FAILED(result = store->GetValue(PKEY_AppUserModel_ID, &value)))
            Failed("IPropertyStore::GetValue(PKEY_AppUserModel_ID)", result);
        else if (value.vt != VT_LPWSTR || !value.pwszVal)
            std::fprintf(stderr, "PKEY_AppUserModel_ID: no string (VARTYPE %u)\n",
                         unsigned(value.vt));
        else {
            std::printf("%s\n", Utf8(value.pwszVal).c_str());
            status = 0;
        }
        PropVariantClear(&value);
    }
    if (store)
        store->Release();
    if (file)
        file->Release();
    link->Release();
    return status;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut-app-id.exe SHORTCUT.lnk\n");
        return 2;
    }
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(result))
        return Failed("CoInitializeEx", result);
    const int status = Read(argv[1]);
    CoUninitialize();
    return status;
}

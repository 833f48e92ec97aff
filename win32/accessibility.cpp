// SPDX-License-Identifier: MIT
#include "accessibility.h"

// The GUIDs of oleacc.h are defined here, in the one file that uses them, so the program links no
// import library of oleacc: the service is found through COM (ole32) at run time.
#include <initguid.h>

#include <oleacc.h>

#include <algorithm>
#include <string>

namespace teilwerk::win32 {

AccessibleDescriptions::~AccessibleDescriptions() {
    clear();
    if (m_services)
        m_services->Release();
    if (m_comInitialized)
        CoUninitialize();
}

bool AccessibleDescriptions::start() {
    if (m_started)
        return m_services != nullptr;
    m_started = true;
    // The window's thread is a single-threaded apartment; a thread that already joined another
    // kind of apartment (RPC_E_CHANGED_MODE) has COM too, only it is not ours to end.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_comInitialized = SUCCEEDED(init);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE)
        return false;
    void* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, &services)))
        return false;
    m_services = static_cast<IAccPropServices*>(services);
    return true;
}

namespace {

MSAAPROPID propertyId(AccessibleDescriptions::Property property) {
    return property == AccessibleDescriptions::Property::Name ? PROPID_ACC_NAME
                                                              : PROPID_ACC_DESCRIPTION;
}

} // namespace

bool AccessibleDescriptions::set(HWND control, std::wstring_view text, Property property) {
    const auto annotated =
        std::find(m_annotated.begin(), m_annotated.end(), std::pair{control, property});
    MSAAPROPID id = propertyId(property);
    if (text.empty()) {
        if (annotated == m_annotated.end())
            return true;
        m_annotated.erase(annotated);
        return SUCCEEDED(m_services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT),
                                                    CHILDID_SELF, &id, 1));
    }
    if (!start())
        return false;
    const std::wstring value(text);
    if (FAILED(m_services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                          id, value.c_str())))
        return false;
    if (annotated == m_annotated.end())
        m_annotated.emplace_back(control, property);
    return true;
}

void AccessibleDescriptions::clear() {
    for (const auto& [control, property] : m_annotated) {
        MSAAPROPID id = propertyId(property);
        m_services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &id, 1);
    }
    m_annotated.clear();
}

} // namespace teilwerk::win32

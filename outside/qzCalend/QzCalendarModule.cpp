// Entry points of qzCalend.dll.
#include "QzCalendar.h"
#include "QzModule.h"

namespace {

// Loading, class lookup, registration and unregistration all read this one table, so a class added
// here reaches all four without further changes.
const qz::ClassEntry kClasses[] = {
    {&CLSID_QzCalendar, "qz Calendar Control", "QzCalendarWindow", &CQzCalendar::Create},
};
// Derived from the table's size, so the count passed to the module functions follows when a row is
// added.
const int kClassCount = (int)(sizeof(kClasses) / sizeof(kClasses[0]));

} // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    return qz::ModuleMain(hInstance, dwReason, kClasses, kClassCount);
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return qz::ModuleGetClassObject(kClasses, kClassCount, rclsid, riid, ppv);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return qz::ModuleCanUnloadNow(); }
extern "C" HRESULT WINAPI DllRegisterServer() { return qz::ModuleRegister(kClasses, kClassCount); }
extern "C" HRESULT WINAPI DllUnregisterServer() { return qz::ModuleUnregister(kClasses, kClassCount); }

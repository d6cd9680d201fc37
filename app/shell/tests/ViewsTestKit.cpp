// The pieces of the views' shared fixture that are not inline (ViewsTestKit.h).
#include "ViewsTestKit.h"

#include <malloc.h>

namespace viewstest {
volatile bool g_bFillFreed = false;
std::function<void()> g_whilePumped;
} // namespace viewstest

// The frees of this program (the class library's code in it included) fill the freed block while
// g_bFillFreed is set: a read of a freed object then meets the filler (a pointer in it faults)
// instead of the values it had.

void operator delete(void* p) noexcept
{
    if (p != nullptr && viewstest::g_bFillFreed) {
        // (written through a volatile pointer: a plain fill of a block about to be freed is left
        // out by the compiler)
        volatile unsigned char* pBytes = (volatile unsigned char*)p;
        const size_t nSize = _msize(p);
        for (size_t i = 0; i < nSize; ++i)
            pBytes[i] = 0xDD;
    }
    free(p);
}

void operator delete(void* p, size_t) noexcept { ::operator delete(p); }

namespace viewstest {

CRect TestRect(CWnd& control, DISPID dispid, const Var& key)
{
    IDispatch* pDispatch = NULL;
    control.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    int edges[4];
    for (int i = 0; i < 4; ++i) {
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYGET, {key, Var::I2((short)i)});
        edges[i] = r.result.v.iVal;
    }
    pDispatch->Release();
    return CRect(edges[0], edges[1], edges[2], edges[3]);
}

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

BOOL PreTranslateKey(CView* pView, HWND hTarget, UINT message, WPARAM vk, bool bCtrl, bool bAlt)
{
    BYTE keys[256] = {}, saved[256] = {};
    ::GetKeyboardState(saved);
    memcpy(keys, saved, sizeof keys);
    keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
    keys[VK_MENU] = bAlt ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg = {hTarget, message, vk, bAlt ? (LPARAM)(1L << 29) : 0};
    const BOOL bTaken = pView->PreTranslateMessage(&msg);
    ::SetKeyboardState(saved);
    return bTaken;
}

LRESULT CALLBACK RunWhilePumped(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP && g_whilePumped) {
        auto f = std::move(g_whilePumped);
        g_whilePumped = nullptr;
        f();
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

} // namespace viewstest

// Saves and loads the button layout of a customizable toolbar, for toolbar_layout_check.py,
// which reads and writes the stored value with the system's registry tool.
//
//   toolkit_toolbar_layout_probe <key> save            three buttons (32775, 32776 with a
//                                                      drop-down record, 32787), no texts
//   toolkit_toolbar_layout_probe <key> load [changed]  the same bar (with "changed" a fourth
//                                                      button, as after a changed toolbar
//                                                      resource) loads the value; prints
//                                                      "result <0|1>" and per button
//                                                      "button <id> <style> <image> <text>"
//
// The value is HKCU\Software\<key>\ToolkitProbe\Settings "ToolkitProbe-Bar59392".
#include <afxwin.h>
#include <afxext.h>

#include "CTkFrameWnd.h"
#include "CTkToolBar.h"
#include "ToolkitTestResource.h"

#include <stdio.h>
#include <string.h>

namespace {

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("ToolkitProbe") {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    CProbeApp app;
    AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_HIDE);
    app.SetRegistryKey(argv[1]);

    CTkFrameWnd* pFrame = new CTkFrameWnd;
    if (!pFrame->Create(NULL, "Probe", WS_OVERLAPPEDWINDOW))
        return 3;
    BOOL bChanged = argc > 3 && strcmp(argv[3], "changed") == 0;
    CTkToolBar bar;
    if (!bar.CreateEx(pFrame, TBSTYLE_FLAT, 0x52402834, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return 4;
    const UINT ids[] = {ID_NEW_APPOINTMENT, ID_NEW_TASK, ID_DELETE_ENTRY, ID_REFRESH};
    if (!bar.SetButtons(ids, bChanged ? 4 : 3))
        return 4;
    if (!bar.LoadBitmap(MAKEINTRESOURCE(IDR_MAINFRAME)))
        return 4;
    bar.RebuildButtonList();
    bar.AddDropDownButton(ID_NEW_TASK, TRUE);
    bar.SetCustomizable(TRUE);
    if (strcmp(argv[2], "save") == 0) {
        bar.SaveToolBarState();
    } else if (strcmp(argv[2], "load") == 0) {
        BOOL bResult = bar.LoadState("Settings", bar.m_strStateName);
        printf("result %d\n", bResult ? 1 : 0);
        for (int i = 0; i < bar.GetButtonCount(); i++) {
            TBBUTTON button = {};
            bar.DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button);
            printf("button %d %d %d %s\n", button.idCommand, button.fsStyle, button.iBitmap,
                   (LPCSTR)bar.GetButtonText(i));
        }
    } else {
        return 2;
    }
    fflush(stdout);
    // nothing more is saved on the way out
    bar.SetCustomizable(FALSE);
    pFrame->DestroyWindow();
    return 0;
}

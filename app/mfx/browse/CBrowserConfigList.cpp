/*
 * Adds a resource-defined column menu and a colour scheme taken from the system to the plain list
 * wrapper.
 */
#include "CBrowserConfigList.h"

#include "MfxWindows.h"

CBrowserConfigList::CBrowserConfigList(HWND hControl, BOOL bAttachEvents, HWND hOwner)
    : CBrowserListWrapper(hControl, bAttachEvents, hOwner)
{
}

LRESULT CBrowserConfigList::OnColumnMenu(LPARAM)
{
    HMENU hMenu = LoadMenuA(AfxGetResourceHandle(), "BrwConfigMenu");
    if (hMenu == NULL)
        return 1;
    // The popup belongs to hMenu, so the one DestroyMenu below frees both.
    HMENU hPopup = GetSubMenu(hMenu, 0);
    CWnd* pMain = AfxGetMainWnd();
    if (hPopup != NULL && pMain != NULL) {
        POINT pt;
        GetCursorPos(&pt);
        TrackPopupMenu(hPopup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, pMain->GetSafeHwnd(), NULL);
        // TrackPopupMenu posts the chosen command to the main window; pumping here lets it be
        // handled before the menu is destroyed.
        MfxPumpWaitingMessages();
    }
    DestroyMenu(hMenu);
    return 1;
}

LRESULT CBrowserConfigList::ApplySystemColors()
{
    SetOption(BRA_COLORS, 0);
    static const struct {
        int nAttribute;
        int nSysColor;
    } kColors[] = {
        {BRA_CLR_HEADERBK, COLOR_ACTIVECAPTION}, {BRA_CLR_HEADERTX, COLOR_CAPTIONTEXT},
        {BRA_CLR_ROWBK, COLOR_BTNFACE},          {BRA_CLR_ALTBK, COLOR_BTNFACE},
        {BRA_CLR_ROWTX, COLOR_BTNTEXT},          {BRA_CLR_ALTTX, COLOR_BTNTEXT},
        {BRA_CLR_SELBK, COLOR_HIGHLIGHT},        {BRA_CLR_CURBK, COLOR_HIGHLIGHT},
        {BRA_CLR_SELTX, COLOR_HIGHLIGHTTEXT},    {BRA_CLR_CURTX, COLOR_HIGHLIGHTTEXT},
    };
    LRESULT lr = 0;
    // System colours are read once, at this call, so a later change of scheme needs another call.
    // Only the last SetColor result is returned.
    for (const auto& c : kColors)
        lr = SetColor(c.nAttribute, GetSysColor(c.nSysColor));
    return lr;
}

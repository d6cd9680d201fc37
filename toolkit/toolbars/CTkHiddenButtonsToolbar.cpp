#include "CTkHiddenButtonsToolbar.h"

#include "CTkGlobalData.h"
#include "TkColors.h"

CTkHiddenButtonsToolbar::CTkHiddenButtonsToolbar() : m_pPopup(NULL) {}

COLORREF CTkHiddenButtonsToolbar::GetBackgroundColor() const
{
    return tkAfxData.bFlatLook ? TkGetSysColor(41) : tkAfxData.clr3DFace;
}

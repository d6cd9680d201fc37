/*
 * Runs one of two modal popups, seeded with the field's value and position, and stores the choice
 * only on IDOK.
 */
#include "FieldDropDown.h"

#include "CDatePickerPopup.h"
#include "CTimeListPopup.h"

INT_PTR DropDownUnderField(CWnd* pParent, CCtDEdit& field, bool bTime)
{
    // These are screen coordinates, not relative to pParent.
    CRect rect;
    field.GetWindowRect(&rect);
    if (bTime) {
        CTimeListPopup popup(pParent, field.GetTime(), rect.left, rect.bottom, rect.Width(), rect.Height() * 4);
        INT_PTR nResult = popup.DoModal();
        // The popup object outlives its window, so m_nMinute is still readable here.
        if (nResult == IDOK)
            field.SetTime((short)popup.m_nMinute);
        return nResult;
    }
    CDatePickerPopup popup(pParent, field.GetDate(), rect.left, rect.bottom);
    INT_PTR nResult = popup.DoModal();
    if (nResult == IDOK)
        field.SetDate(popup.m_nDay);
    return nResult;
}

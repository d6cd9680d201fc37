/*
 * Ties combo box entries to numbers kept as their item data; the search runs from the top, so
 * among entries with equal data the first wins.
 */
#include "CItemDataComboBox.h"

#include <stdlib.h>

#include "CMfxString.h"

int CItemDataComboBox::FindItemData(DWORD_PTR dwValue) const
{
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i) {
        if (GetItemData(i) == dwValue)
            return i;
    }
    return -1;
}

int CItemDataComboBox::SelectItemData(DWORD_PTR dwValue)
{
    int nIndex = FindItemData(dwValue);
    if (nIndex >= 0)
        SetCurSel(nIndex);
    return nIndex;
}

void CItemDataComboBox::AddTokenStrings(CComboBox& combo, UINT nFirstId, UINT nLastId)
{
    for (UINT nId = nFirstId; nId <= nLastId; ++nId) {
        const CMfxString strEntry(nId);
        CString strText, strData;
        strEntry.GetToken(1, strText, ';');
        strEntry.GetToken(2, strData, ';');
        // A sorted combo box may place the text anywhere, so the data goes to the index AddString
        // answers; a negative one is an error.
        const int nIndex = combo.AddString(strText);
        if (nIndex >= 0)
            combo.SetItemData(nIndex, (DWORD_PTR)atol(strData));
    }
}

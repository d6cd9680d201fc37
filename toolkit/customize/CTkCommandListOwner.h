// What the commands page's command list asks of the page that owns it.
#pragma once

#include <afxwin.h>

class CTkCommandListOwner {
public:
    virtual ~CTkCommandListOwner() {}

    // Copies of the command's normal, disabled and hot icons (the caller destroys them); FALSE,
    // with *phNormal and *phDisabled NULL, when the owner has none.
    virtual BOOL GetCommandIcons(UINT nCmdID, HICON* phNormal, HICON* phDisabled, HICON* phHot) = 0;
    // The command of the item with this item data (0 for a menu entry).
    virtual UINT GetCommandAt(int nItemData) = 0;
    // Starts dragging the item with this item data; TRUE when it was moved.
    virtual BOOL BeginCommandDrag(int nItemData) = 0;
};

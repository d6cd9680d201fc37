// Something that shows command pictures in its menus and takes them from others: the size it
// draws them in, and a picture for a command (the receiver owns hIcon from then on).
#pragma once

#include <afxwin.h>

class CTkIconReceiver {
public:
    virtual ~CTkIconReceiver() {}
    virtual CSize GetImageSize() = 0;
    virtual void AddImage(UINT nID, HICON hIcon, int cx, int cy, BOOL bReplace) = 0;
};

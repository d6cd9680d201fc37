// Cursor ids of the class library extensions (the folder bar's cursors).
#pragma once

#define IDC_MFX_OUTBAR_NODROP 132 // dragging an item elsewhere than over the items
#define IDC_MFX_OUTBAR_DRAG 135   // dragging an item over a place it can go
#define IDC_MFX_OUTBAR_HEADER 136 // over a folder header

/*
 * Binds the shared collection body to the to-do side: the dispatch map exposes the inherited
 * members to scripts, and the constructor's TRUE selects the to-dos.
 */
#include "COleTodoItemList.h"

// CCmdTarget stands as the runtime base because COleItemList declares no runtime class of its own
// that could be named here.
IMPLEMENT_DYNCREATE(COleTodoItemList, CCmdTarget)

// The members' positions are their DISPIDs (1-7).
BEGIN_DISPATCH_MAP(COleTodoItemList, CCmdTarget)
DISP_PROPERTY_EX(COleTodoItemList, "Count", GetCount, SetCount, VT_I4)
DISP_FUNCTION(COleTodoItemList, "Item", Item, VT_DISPATCH, VTS_I4)
DISP_FUNCTION(COleTodoItemList, "Remove", Remove, VT_BOOL, VTS_I4)
DISP_FUNCTION(COleTodoItemList, "Add", Add, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(COleTodoItemList, "SetFilter", SetFilter, VT_BOOL, VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR)
DISP_FUNCTION(COleTodoItemList, "ItemByUniqueID", ItemByUniqueID, VT_DISPATCH, VTS_BSTR)
DISP_FUNCTION(COleTodoItemList, "RemoveAll", RemoveAll, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

// {06B1E957-3604-4F0E-882C-5FDC742A20A8}
static const IID IID_IOleTodoItemList = {0x06B1E957, 0x3604, 0x4F0E, {0x88, 0x2C, 0x5F, 0xDC, 0x74, 0x2A, 0x20, 0xA8}};

BEGIN_INTERFACE_MAP(COleTodoItemList, CCmdTarget)
INTERFACE_PART(COleTodoItemList, IID_IOleTodoItemList, Dispatch)
END_INTERFACE_MAP()

COleTodoItemList::COleTodoItemList() : COleItemList(TRUE) {}

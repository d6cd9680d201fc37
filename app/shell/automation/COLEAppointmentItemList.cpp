/*
 * Publishes the appointment collection to automation clients. The constructor passes FALSE to
 * COleItemList, which makes the shared code there work on the appointment map and table and hand
 * out appointment objects. The dispatch map leads each client call straight to an inherited
 * method.
 */
#include "COLEAppointmentItemList.h"

IMPLEMENT_DYNCREATE(COLEAppointmentItemList, CCmdTarget)

// The members' positions are their DISPIDs (1-7).
BEGIN_DISPATCH_MAP(COLEAppointmentItemList, CCmdTarget)
DISP_PROPERTY_EX(COLEAppointmentItemList, "Count", GetCount, SetCount, VT_I4)
DISP_FUNCTION(COLEAppointmentItemList, "Item", Item, VT_DISPATCH, VTS_I4)
DISP_FUNCTION(COLEAppointmentItemList, "Remove", Remove, VT_BOOL, VTS_I4)
DISP_FUNCTION(COLEAppointmentItemList, "Add", Add, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(COLEAppointmentItemList, "SetFilter", SetFilter, VT_BOOL, VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR)
DISP_FUNCTION(COLEAppointmentItemList, "ItemByUniqueID", ItemByUniqueID, VT_DISPATCH, VTS_BSTR)
DISP_FUNCTION(COLEAppointmentItemList, "RemoveAll", RemoveAll, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

// {1DA43106-9E9C-463D-8F32-98EDA6E3DF74}
static const IID IID_IOleAppointmentItemList = {0x1DA43106, 0x9E9C, 0x463D, {0x8F, 0x32, 0x98, 0xED, 0xA6, 0xE3, 0xDF, 0x74}};

// A client that asks for this IID gets the object's IDispatch, because the entry names the
// Dispatch part.
BEGIN_INTERFACE_MAP(COLEAppointmentItemList, CCmdTarget)
INTERFACE_PART(COLEAppointmentItemList, IID_IOleAppointmentItemList, Dispatch)
END_INTERFACE_MAP()

COLEAppointmentItemList::COLEAppointmentItemList() : COleItemList(FALSE) {}

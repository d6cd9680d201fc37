// The data controller's printing of single index cards, handed to the program's card printer.
#include "CControllerBusyGuard.h"
#include "CDataApplication.h"
#include "CDataCardPrinter.h"
#include "CDataController.h"

namespace {

BOOL PrintCard(CDataController& controller, LPCTSTR lpszRecordId, BOOL bTodo)
{
    // Busy is entered before the guard is built, and the guard lives to the end of the function,
    // so the printer call runs inside it.
    controller.WaitIdleEnterBusy();
    CControllerBusyGuard busy(controller);
    CDataApplication* pApp = CDataApplication::Get();
    CDataCardPrinter* pPrinter = pApp != NULL ? pApp->GetCardPrinter() : NULL;
    // A null id reaches the printer as an empty string.
    if (pPrinter != NULL)
        pPrinter->PrintCard(controller, lpszRecordId != NULL ? lpszRecordId : "", bTodo);
    // TRUE also comes back when there was no application or printer, so callers cannot take it as
    // proof of a printed card.
    return TRUE;
}

} // namespace

BOOL CDataController::PrintAppointmentCard(LPCTSTR lpszRecordId) { return PrintCard(*this, lpszRecordId, FALSE); }

BOOL CDataController::PrintTaskCard(LPCTSTR lpszRecordId) { return PrintCard(*this, lpszRecordId, TRUE); }

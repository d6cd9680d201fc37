// The program's printing of one entry's index card for the schedule data
// (CDataController::PrintAppointmentCard, PrintTaskCard): a card run of a single-entry report job
// with the printer preselected.
#pragma once

#include "CDataCardPrinter.h"

class CReportCardPrinter : public CDataCardPrinter {
public:
    void PrintCard(CDataController& controller, LPCTSTR lpszRecordId, BOOL bTodo) override;
};

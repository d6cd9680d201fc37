// The printing of one entry's index card, as the program's shell provides it (a report job over
// that single entry). CDataApplication::GetCardPrinter finds the provider; without one no card is
// printed.
#pragma once

#include <windows.h>

class CDataController;

class CDataCardPrinter {
public:
    virtual ~CDataCardPrinter() {}

    // Prints the card of the appointment (bTodo FALSE) or to-do with the record id through the
    // report engine: its project choice, options and output, messages included. The caller holds
    // the controller's busy counter.
    virtual void PrintCard(CDataController& controller, LPCTSTR lpszRecordId, BOOL bTodo) = 0;
};

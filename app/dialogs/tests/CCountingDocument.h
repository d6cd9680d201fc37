// The document of the dialog tests: the hints it is sent, and the count of the dialogs open on it.
#pragma once

#include "CHintRecorder.h"

class CCountingDocument : public CHintRecorder {
public:
    volatile LONG* GetOpenDialogCounter() override { return &m_nOpenDialogs; }
    volatile LONG m_nOpenDialogs = 0;
};

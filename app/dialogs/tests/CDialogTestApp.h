// The application object of the dialog tests: the program's dialogs, the data controller as the
// users' source once the test sets it, and the help requests recorded instead of a help window.
#pragma once

#include <utility>
#include <vector>

#include "CCountingDocument.h"
#include "CDataController.h"
#include "CProgramDialogs.h"
#include "CTestDataApp.h"

class CDialogTestApp : public CTestDataApp {
public:
    CDataDocument* GetDocument() override { return &m_countingDocument; }
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDialogs* GetDialogs() override { return &m_programDialogs; }
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_helpCalls.emplace_back(dwData, nCmd); }

    CCountingDocument m_countingDocument;
    CDataController* m_pController = NULL;
    CProgramDialogs m_programDialogs;
    std::vector<std::pair<DWORD_PTR, UINT>> m_helpCalls;
};

// The fixture of the tests that open the entry dialogs through a data controller: the date field
// and month calendar controls served from their libraries, the controls library's job, the
// settings of the test's own user (no default reminder), an empty schedule table in the test's
// data directory with a controller on it, and a timer whose callback drives the open dialogs.
#pragma once

#include <gtest/gtest.h>

#include <afxwin.h>

#include <memory>
#include <string>
#include <vector>

#include "CAppSettings.h"
#include "CDataController.h"
#include "CDialogTestApp.h"
#include "CRecordingTimerLibrary.h"
#include "CServedClassObject.h"
#include "CTerminTable.h"
#include "ControllerTestKit.h"
#include "DataTestKit.h"
#include "qzcontrols.h"
#include "vlCT11.h"

class DialogControllerTest : public datatest::DataTest {
protected:
    // pszUser: the current user and the controller's; pfnTick: run every 30 ms while a test runs.
    DialogControllerTest(const char* pszUser, TIMERPROC pfnTick) : m_pszUser(pszUser), m_pfnTick(pfnTick) {}

    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_TRUE(m_dedit.Serve(QZ_DEDIT_DLL, CLSID_QzDEdit));
        ASSERT_TRUE(m_qzmonth.Serve(QZ_MONTH_DLL, CLSID_QzMonth));
        CtlJobOpen();
        m_app.m_users.m_strCurrentUser = m_pszUser;
        CAppSettings& settings = m_app.CreateSettings();
        settings.m_bDefRemind = FALSE;
        m_strPath = m_dir->Path() + "\\";
        {
            CTerminTable table(m_session.get(), FALSE);
            table.SetUserName(m_pszUser);
            ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        }
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), m_pszUser, &m_timers, &m_timings);
        ASSERT_TRUE(m_controller->IsOpen());
        m_app.m_pController = m_controller.get();
        m_nTimer = SetTimer(NULL, 0, 30, m_pfnTick);
        m_log.Clear();
    }
    // The timer ends first; a test's steps left over are cleared by the derived fixture before.
    void TearDown() override
    {
        KillTimer(NULL, m_nTimer);
        m_app.m_pController = NULL;
        m_controller.reset();
        CtlJobClose();
        m_dedit.Revoke();
        m_qzmonth.Revoke();
    }

    // The texts of the plain boxes shown so far.
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : m_log.Records("MessageBox"))
            texts.push_back(box.size() > 2 ? box[2] : "");
        return texts;
    }

    CDialogTestApp m_app;
    afxtest::CServedClassObject m_dedit, m_qzmonth;
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = controllertest::TestTimings();
    std::string m_strPath;
    std::unique_ptr<CDataController> m_controller;
    UINT_PTR m_nTimer = 0;

private:
    const char* const m_pszUser;
    const TIMERPROC m_pfnTick;
};

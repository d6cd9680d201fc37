/*
 * Sends mail through Simple MAPI, loaded at run time so that the program also works without it.
 * The constructor loads the library, and then Logon, SendMail and Logoff are called in that order.
 * A missing library or failed logon shows up as a failure of SendMail.
 */
#include "CMapiSession.h"

#include <vector>

CMapiSession::CMapiSession()
    : m_hLibrary(NULL), m_hSession(0), m_bLoggedOn(FALSE), m_pfnLogon(NULL), m_pfnLogoff(NULL), m_pfnSendMail(NULL)
{
    UINT nOldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    m_hLibrary = LoadLibraryA("MAPI32.DLL");
    // The error mode is process-wide, so the old one is put back at once.
    SetErrorMode(nOldMode);
    if (m_hLibrary != NULL) {
        m_pfnLogon = (LPMAPILOGON)GetProcAddress(m_hLibrary, "MAPILogon");
        m_pfnLogoff = (LPMAPILOGOFF)GetProcAddress(m_hLibrary, "MAPILogoff");
        m_pfnSendMail = (LPMAPISENDMAIL)GetProcAddress(m_hLibrary, "MAPISendMail");
    }
}

CMapiSession::~CMapiSession()
{
    Unload();
}

int CMapiSession::Logon()
{
    // A second Logon keeps the existing session instead of opening another.
    if (!m_bLoggedOn && m_pfnLogon != NULL) {
        char szProfile[1] = "";
        char szPassword[1] = "";
        LHANDLE hSession = 0;
        m_bLoggedOn = m_pfnLogon((ULONG_PTR)GetActiveWindow(), szProfile, szPassword, MAPI_LOGON_UI, 0, &hSession) ==
                      SUCCESS_SUCCESS;
        if (m_bLoggedOn)
            m_hSession = hSession;
    }
    return 0;
}

void CMapiSession::Logoff()
{
    if (m_bLoggedOn) {
        if (m_pfnLogoff != NULL)
            m_pfnLogoff(m_hSession, (ULONG_PTR)GetActiveWindow(), 0, 0);
        m_bLoggedOn = FALSE;
        m_hSession = 0;
    }
}

int CMapiSession::SendMail(const CMailMessage& message)
{
    if (!m_bLoggedOn || m_pfnSendMail == NULL)
        return -1;

    // The attachments stand at blanks after the body, one blank each.
    CString strNote = message.m_strBody;
    const int nFiles = (int)message.m_attachments.GetCount();
    if (nFiles > 0)
        strNote += "\n" + CString(' ', nFiles) + "\n";

    // The copies are complete before any buffer pointer is taken, so the pointers in files stay
    // valid through the send.
    std::vector<CString> paths;
    for (POSITION pos = message.m_attachments.GetHeadPosition(); pos != NULL;)
        paths.push_back(message.m_attachments.GetNext(pos));
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        MapiFileDesc& file = files[i];
        ZeroMemory(&file, sizeof file);
        // With a 10-character body the line feed is at index 10, so the first file takes position
        // 11 and the second 12.
        file.nPosition = (ULONG)(message.m_strBody.GetLength() + (int)i + 1);
        file.lpszPathName = paths[i].GetBuffer(0);
        file.lpszFileName = NULL;
    }

    CString strRecipient = message.m_strRecipient;
    MapiRecipDesc recipient;
    ZeroMemory(&recipient, sizeof recipient);
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = strRecipient.GetBuffer(0);
    recipient.lpszAddress = NULL;

    CString strSubject = message.m_strSubject;
    MapiMessage mail;
    ZeroMemory(&mail, sizeof mail);
    mail.lpszSubject = strSubject.GetBuffer(0);
    mail.lpszNoteText = strNote.GetBuffer(0);
    mail.nRecipCount = 1;
    mail.lpRecips = &recipient;
    mail.nFileCount = (ULONG)files.size();
    mail.lpFiles = files.empty() ? NULL : files.data();

    // Without a recipient the mail system's dialog is shown; otherwise the mail goes out without
    // it.
    FLAGS flags = message.m_strRecipient.IsEmpty() ? MAPI_DIALOG : 0;
    ULONG nResult = m_pfnSendMail(m_hSession, (ULONG_PTR)GetActiveWindow(), &mail, flags, 0);
    for (CString& path : paths)
        path.ReleaseBuffer();
    strRecipient.ReleaseBuffer();
    strSubject.ReleaseBuffer();
    strNote.ReleaseBuffer();
    // MAPI error 2 becomes -102, which keeps MAPI's errors apart from the -1 for no session.
    return nResult == SUCCESS_SUCCESS ? 0 : -(int)nResult - 100;
}

void CMapiSession::Unload()
{
    if (m_hLibrary != NULL) {
        // Must come before FreeLibrary, because it calls into the library.
        Logoff();
        FreeLibrary(m_hLibrary);
        m_hLibrary = NULL;
        m_pfnLogon = NULL;
        m_pfnLogoff = NULL;
        m_pfnSendMail = NULL;
    }
}

// The month grid (qzCalend.dll) at 1000 x 700 pixels: 42 days filled as the month view fills
// them (three lines, three colours and a picture each; goal under 10 ms), then a full repaint of
// the six weeks (goal under 20 ms).
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "BenchClock.h"
#include "BenchRuns.h"
#include "CServedClassObject.h"
#include "QzTestResource.h"
#include "qzcontrols.h"

namespace {

// An odd number of runs, so the sorted times have one middle value.
const int kRuns = 9;
// Day serials here count from 01.01.1900 as 0, two less than an OLE DATE (40203 for this day). The
// value is a multiple of 7 and so a Monday, which makes the 42 days six whole weeks.
const long kFirst = 40201; // 25.01.2010

} // namespace

int main()
{
    if (!AfxOleInit())
        return 1;
    AfxEnableControlContainer();
    // The class has to be served before dlg.Create, which makes the control from the dialog
    // template.
    afxtest::CServedClassObject calendarControl;
    if (!calendarControl.Serve(QZ_CALEND_DLL, CLSID_QzCalendar)) {
        printf("the control library is missing\n");
        return 1;
    }
    CDialog dlg;
    if (!dlg.Create(IDD_QZ_CALENDAR)) {
        printf("the dialog could not be made\n");
        return 1;
    }
    CWnd* pGrid = dlg.GetDlgItem(IDC_QZ_CALEND);
    // The outer size includes caption and borders; the spare 10 x 40 pixels keep the grid from
    // being clipped, as clipped parts would not be painted.
    dlg.SetWindowPos(NULL, 0, 0, 1010, 740, SWP_NOZORDER);
    pGrid->SetWindowPos(NULL, 0, 0, 1000, 700, SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    // fifteen pictures, as the view adds them
    for (int i = 0; i < 15; i++) {
        PICTDESC desc = {sizeof(PICTDESC), PICTYPE_BITMAP};
        HDC hScreen = ::GetDC(NULL);
        desc.bmp.hbitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
        ::ReleaseDC(NULL, hScreen);
        // TRUE hands the bitmap to the picture object, which deletes it with its last reference,
        // so there is no DeleteObject here.
        IDispatch* pPicture = NULL;
        ::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pPicture);
        static const BYTE parms[] = VTS_DISPATCH;
        short n = 0;
        pGrid->InvokeHelper(QZ_CALEND_ADDIMAGE, DISPATCH_METHOD, VT_I2, &n, parms, pPicture);
        pPicture->Release();
    }
    static const BYTE textParms[] = VTS_I4 VTS_BSTR;
    static const BYTE longParms[] = VTS_I4 VTS_I4;
    static const BYTE imageParms[] = VTS_I4 VTS_I2;
    // The literal is split after the second \xfc because the "c" that follows would be read as
    // another hex digit.
    const char* const lines[3] = {"08:00 Fr\xfchst\xfc" "ck", "09:30 Zahnarzt", "14:00 Besprechung Vertrieb"};
    const long nInfo = (long)::GetSysColor(COLOR_INFOBK);

    std::vector<double> fills, paints;
    for (int nRun = 0; nRun < kRuns; nRun++) {
        double t0 = BenchNow();
        pGrid->InvokeHelper(QZ_CALEND_CLEARDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
        pGrid->SetProperty(QZ_CALEND_FIRSTDAY, VT_I4, kFirst);
        // The last day is inclusive: 40201 + 41 = 40242, which is 07.03.2010.
        pGrid->SetProperty(QZ_CALEND_LASTDAY, VT_I4, kFirst + 41);
        pGrid->SetProperty(QZ_CALEND_YEAR, VT_I2, 2010);
        pGrid->SetProperty(QZ_CALEND_MONTH, VT_I2, 2);
        for (long nDay = kFirst; nDay < kFirst + 42; nDay++) {
            for (int i = 0; i < 3; i++) {
                // Adding i relies on the three line properties having consecutive dispatch ids,
                // and the colours likewise.
                pGrid->InvokeHelper(QZ_CALEND_DAYLINETEXT1 + i, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, textParms, nDay, lines[i]);
                pGrid->InvokeHelper(QZ_CALEND_DAYLINECOLOR1 + i, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, longParms, nDay, nInfo);
            }
            // Cycles through pictures 1 to 15: day 40201 gives 1 + 1 = 2, day 40214 gives 15, the
            // next one 1 again.
            pGrid->InvokeHelper(QZ_CALEND_DAYIMAGE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, imageParms, nDay,
                                (short)(1 + nDay % 15));
        }
        double t1 = BenchNow();
        // RDW_UPDATENOW paints before the call returns; without it the paint would wait for the
        // message loop and fall outside t2.
        pGrid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        double t2 = BenchNow();
        fills.push_back((t1 - t0) * 1000);
        paints.push_back((t2 - t1) * 1000);
        BenchPump();
    }
    double nFill = BenchMedian(fills), nPaint = BenchMedian(paints);
    printf("month grid: 42 days with 3 lines, 3 colours and a picture %.1f ms (median of %d, goal < 10 ms); "
           "full repaint %.1f ms (goal < 20 ms)\n",
           nFill, kRuns, nPaint);
    dlg.DestroyWindow();
    AfxOleTerm(FALSE);
    // The unrounded medians decide: 9.96 ms is printed as 10.0 and still passes. 1 is kept for a
    // failed setup.
    return nFill < 10 && nPaint < 20 ? 0 : 2;
}

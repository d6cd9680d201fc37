// The day and week grid (qzmday2.dll) at 1000 x 700 pixels: 200 entries of a week loaded as the
// view loads them (eleven calls each, goal under 20 ms), then a full repaint of the week with
// those 200 items (goal under 30 ms). Then the week of a full users' table (600 entries a day,
// half of them series with the view's picture): the repaint with the series marks looked up from
// renders over plain backgrounds, beside every mark rendered in place (QZ_RENDER_EACH), in turn.
#include <afxwin.h>
#include <afxdisp.h>
#include <olectl.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "BenchClock.h"
#include "BenchRuns.h"
#include "CServedClassObject.h"
#include "QzTestResource.h"
#include "qzcontrols.h"

namespace {

const int kRuns = 9;
const int kEntries = 200;
// A multiple of 7, as every Monday is when 01.01.1900 counts as 0; adding i % 7 therefore stays
// within this one week.
const long kMonday = 39452; // 07.01.2008

// Puts a long value into a property indexed by item. parms must describe a short and then a long,
// since InvokeHelper reads its variable arguments by that string and the compiler checks nothing.
void PutItem(CWnd* pGrid, DISPID dispid, short nItem, const BYTE* parms, long nValue)
{
    pGrid->InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, nItem, nValue);
}

// One entry in the view's eleven calls.
void AddEntry(CWnd* pGrid, int i)
{
    static const BYTE addParms[] = VTS_I2 VTS_I2 VTS_I4 VTS_BSTR VTS_BSTR;
    static const BYTE boolParms[] = VTS_I2 VTS_BOOL;
    static const BYTE shortParms[] = VTS_I2 VTS_I2;
    static const BYTE longParms[] = VTS_I2 VTS_I4;
    static const BYTE textParms[] = VTS_I2 VTS_BSTR;
    // Starts run from 420 to 1079 and lengths cycle through 30, 60, 90 and 120, so an end is at
    // most 1199 and stays within the day's 1440 minutes. For i = 5: 420 + 185 = 605, end 605 + 60
    // = 665. As 37 and 660 share no factor, starts repeat only after 660 entries.
    short nStart = (short)(420 + (i * 37) % 660), nEnd = (short)(nStart + 30 + (i % 4) * 30);
    char szKey[16];
    snprintf(szKey, sizeof(szKey), "%010d", 5000 + i);
    short nItem = 0;
    // The number returned in nItem addresses the item in the property puts below, so this call has
    // to come first. With 200 entries the first four days get 29 each and the other three 28.
    pGrid->InvokeHelper(QZ_MDAY_ADDITEM, DISPATCH_METHOD, VT_I2, &nItem, addParms, nStart, nEnd, kMonday + i % 7,
                        "Besprechung Vertrieb", szKey);
    pGrid->InvokeHelper(QZ_MDAY_ITEMOPTION188, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, TRUE);
    pGrid->InvokeHelper(QZ_MDAY_ITEMREMINDER, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, i % 3 == 0);
    pGrid->InvokeHelper(QZ_MDAY_ITEMPRIVATE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, i % 5 == 0);
    pGrid->InvokeHelper(QZ_MDAY_ITEMHASLOCATION, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, TRUE);
    // Odd entries get series value 1, even ones 0, which makes exactly half of an even total
    // series.
    pGrid->InvokeHelper(QZ_MDAY_ITEMSERIES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, shortParms, nItem, (short)(i % 2));
    pGrid->InvokeHelper(QZ_MDAY_ITEMOPTION196, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, i % 2 == 1);
    pGrid->InvokeHelper(QZ_MDAY_ITEMLOCATION, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, textParms, nItem, "Raum 2");
    PutItem(pGrid, QZ_MDAY_ITEMCOLOR, nItem, longParms, RGB(0x2F, 0x62, 0xB8));
    // Every eleventh entry gets three more puts, 19 of the 200 (0, 11, ... 198). This also turns
    // option 196 on for even entries such as 22, which the put above had left off.
    if (i % 11 == 0) {
        pGrid->InvokeHelper(QZ_MDAY_ITEMOPTION189, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, TRUE);
        pGrid->InvokeHelper(QZ_MDAY_ITEMOPTION188, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, TRUE);
        pGrid->InvokeHelper(QZ_MDAY_ITEMOPTION196, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, boolParms, nItem, TRUE);
    }
}

} // namespace

// Measures twice on one grid: first loading and painting 200 entries, then painting 4,200 in two
// render modes. Only the first part decides between exit codes 0 and 2; the second is printed for
// comparison. A failed setup returns 1.
int main()
{
    if (!AfxOleInit())
        return 1;
    // Needed before the dialog is created, or its template could not host the ActiveX control.
    AfxEnableControlContainer();
    afxtest::CServedClassObject multiDayControl;
    if (!multiDayControl.Serve(QZ_MDAY_DLL, CLSID_QzMultiDay)) {
        printf("the control library is missing\n");
        return 1;
    }
    CDialog dlg;
    if (!dlg.Create(IDD_QZ_MULTIDAY)) {
        printf("the dialog could not be made\n");
        return 1;
    }
    CWnd* pGrid = dlg.GetDlgItem(IDC_QZ_MDAY);
    dlg.SetWindowPos(NULL, 0, 0, 1010, 740, SWP_NOZORDER);
    pGrid->SetWindowPos(NULL, 0, 0, 1000, 700, SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    pGrid->SetProperty(QZ_MDAY_DAYCOUNT, VT_I2, 7);
    pGrid->SetProperty(QZ_MDAY_STARTDATE, VT_I4, kMonday);
    // The same 420 from which AddEntry's starts begin.
    pGrid->SetProperty(QZ_MDAY_TOPMINUTE, VT_I2, 420);
    pGrid->SetProperty(QZ_MDAY_WEEKCAPTION, VT_BSTR, "KW 2");

    std::vector<double> loads, paints;
    for (int nRun = 0; nRun < kRuns; nRun++) {
        double t0 = BenchNow();
        // Inside the timed span, so clearing the previous run's items counts towards the load.
        // Without it the second run would hold 400 entries.
        pGrid->InvokeHelper(QZ_MDAY_CLEARITEMS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
        for (int i = 0; i < kEntries; i++)
            AddEntry(pGrid, i);
        double t1 = BenchNow();
        // Invalidates the whole grid and paints it before returning, so t2 - t1 holds the complete
        // repaint.
        pGrid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        double t2 = BenchNow();
        loads.push_back((t1 - t0) * 1000);
        paints.push_back((t2 - t1) * 1000);
        // Pending messages are handled after both times are taken and so burden neither.
        BenchPump();
    }
    double nLoad = BenchMedian(loads), nPaint = BenchMedian(paints);
    printf("week grid: %d entries in 11 calls each %.1f ms (median of %d, goal < 20 ms); full repaint %.1f ms "
           "(goal < 30 ms)\n",
           kEntries, nLoad, kRuns, nPaint);

    // A full table's week: 600 entries a day, half of them series with the picture the view hands over.
    PICTDESC desc = {sizeof(PICTDESC), PICTYPE_ICON};
    // A shared system icon, which must not be destroyed; hence FALSE for ownership when the
    // picture is made from it below.
    desc.icon.hicon = ::LoadIcon(NULL, IDI_INFORMATION);
    IPictureDisp* pPicture = NULL;
    // If no picture can be made, the second part still runs, just without one. The picture is
    // added only now, so the 200-entry figures above were taken before it was handed over.
    if (SUCCEEDED(::OleCreatePictureIndirect(&desc, IID_IPictureDisp, FALSE, (void**)&pPicture))) {
        static const BYTE parms[] = VTS_DISPATCH;
        short nImage = 0;
        pGrid->InvokeHelper(QZ_MDAY_ADDIMAGE, DISPATCH_METHOD, VT_I2, &nImage, parms, pPicture);
        pPicture->Release();
    }
    // 4,200 entries: i % 7 spreads them evenly, 600 a day, and the count fits the short item
    // numbers.
    const int kFullWeek = 7 * 600;
    pGrid->InvokeHelper(QZ_MDAY_CLEARITEMS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    for (int i = 0; i < kFullWeek; i++)
        AddEntry(pGrid, i);
    // Registering the same string gives the same message number throughout the session, so the
    // grid and this program agree on it without a fixed constant.
    const UINT nStamps = ::RegisterWindowMessageA(QZ_MDAY_TEST_STAMPS_MESSAGE);
    std::vector<double> copied, each;
    LRESULT nRendered = 0, nCopied = 0, nLearnt = 0;
    // Both modes repaint in each round, so a change in machine load falls on both alike. Passing
    // NULL removes the variable instead of setting it empty.
    for (int nRun = 0; nRun < kRuns; nRun++)
        for (bool bEach : {false, true}) {
            ::SetEnvironmentVariableA("QZ_RENDER_EACH", bEach ? "1" : NULL);
            double t0 = BenchNow();
            pGrid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            (bEach ? each : copied).push_back((BenchNow() - t0) * 1000);
            // Asked after the time is taken, so the queries are not measured. wParam picks the
            // counter, and each round overwrites the last, so the printed counts are those read
            // after the final looked-up repaint.
            if (!bEach) {
                nRendered = pGrid->SendMessage(nStamps, 0);
                nCopied = pGrid->SendMessage(nStamps, 1);
                nLearnt = pGrid->SendMessage(nStamps, 2);
            }
            BenchPump();
        }
    ::SetEnvironmentVariableA("QZ_RENDER_EACH", NULL);
    // A ratio above 1 means looking up is faster: 45 ms against 30 ms would print 1.50.
    printf("full table's week: %d entries, repaint %.1f ms with the series marks looked up (%ld looked up, %ld "
           "rendered in place, %ld renders over plain backgrounds), %.1f ms with each rendered in place; "
           "each/looked up %.2f\n",
           kFullWeek, BenchMedian(copied), (long)nCopied, (long)nRendered, (long)nLearnt, BenchMedian(each),
           BenchMedian(each) / BenchMedian(copied));
    // The dialog and its control go while OLE is still up; AfxOleTerm follows.
    dlg.DestroyWindow();
    AfxOleTerm(FALSE);
    return nLoad < 20 && nPaint < 30 ? 0 : 2;
}

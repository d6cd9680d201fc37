// Opening the appointment dialog: a new entry, and an entry with 20 KB of RTF notes (creation of
// the dialog with its controls from the template, its set-up, first paint), and filling the font
// list of the notes alone; one refresh of the notes' format bar with all screen fonts listed; the
// to-do dialog opened new; the template made into windows by a plain dialog, whole and without the
// controls of the pages not shown at first, in turn. Goals: under 300 ms to open, under 500 ms for
// the font list, under 30 ms for the format bar.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "BenchClock.h"
#include "BenchRuns.h"
#include "CAppSettings.h"
#include "CAppointmentDialog.h"
#include "CServedClassObject.h"
#include "CTestDataApp.h"
#include "CTodoDialog.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

const int kRuns = 9;

// The font combo of the notes, for timing its filling alone.
class CBenchAppointmentDialog : public CAppointmentDialog {
public:
    using CAppointmentDialog::CAppointmentDialog;
    int FontCount() { return m_fontCombo.GetCount(); }
};

// About 20 KB of notes in RTF: lines of text with bold and coloured words.
CString TwentyKilobytesOfRtf()
{
    CString strRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs20 ";
    for (int nLine = 1; strRtf.GetLength() < 20 * 1024; ++nLine) {
        CString strLine;
        strLine.Format("Zeile %d: Besprechung mit \\b Herrn M\\'fcller\\b0  zu \\cf1 Angebot %d\\cf0  und Termin.\\par ", nLine,
                       nLine * 7);
        strRtf += strLine;
    }
    return strRtf + "}";
}

// Median and slowest of the runs, in milliseconds; each run answers its own time (below 0: failed).
struct Figures {
    double dMedian, dSlowest;
};

template <class Run> Figures Time(Run run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double dMs = run();
        if (dMs < 0)
            return {-1, -1};
        times.push_back(dMs);
        BenchPump();
    }
    std::sort(times.begin(), times.end());
    return {times[kRuns / 2], times.back()};
}

// Made from the template, set up, shown and painted; closed again outside the timing.
double OpenOnce(CDataAppointment* pRecord, BOOL bNew)
{
    const double t0 = BenchNow();
    CBenchAppointmentDialog dlg(pRecord, NULL, bNew);
    if (!dlg.Create(153))
        return -1;
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    dlg.RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double dMs = (BenchNow() - t0) * 1000;
    dlg.DestroyWindow();
    return dMs;
}

// A copy of an extended dialog template without the items of the ids given; the count removed.
std::vector<BYTE> TemplateWithout(const BYTE* pTemplate, const std::vector<DWORD>& ids, int* pRemoved)
{
    auto skipText = [](const BYTE* p) {
        const WORD* w = (const WORD*)p;
        if (*w == 0)
            return p + 2;
        if (*w == 0xFFFF)
            return p + 4;
        while (*w != 0)
            ++w;
        return (const BYTE*)(w + 1);
    };
    auto align = [](const BYTE* p, const BYTE* base) { return base + ((p - base + 3) & ~(ptrdiff_t)3); };
    const BYTE* p = pTemplate;
    const DWORD style = *(const DWORD*)(p + 12);
    const WORD nItems = *(const WORD*)(p + 16);
    p += 26;
    p = skipText(p);
    p = skipText(p);
    p = skipText(p);
    if (style & DS_SETFONT) {
        p += 6;
        p = skipText(p);
    }
    std::vector<BYTE> out(pTemplate, p);
    int nKept = 0;
    *pRemoved = 0;
    for (WORD i = 0; i < nItems; ++i) {
        p = align(p, pTemplate);
        const BYTE* pItem = p;
        const DWORD id = *(const DWORD*)(p + 20);
        p += 24;
        p = skipText(p);
        p = skipText(p);
        const WORD nExtra = *(const WORD*)p;
        p += 2 + nExtra;
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            ++*pRemoved;
            continue;
        }
        while (out.size() % 4 != 0)
            out.push_back(0);
        out.insert(out.end(), pItem, p);
        ++nKept;
    }
    *(WORD*)(out.data() + 16) = (WORD)nKept;
    return out;
}

} // namespace

int main()
{
    CTestDataApp app;
    if (!AfxOleInit())
        return 1;
    AfxEnableControlContainer();
    afxtest::CServedClassObject dateControl, monthControl;
    if (!dateControl.Serve(QZ_DEDIT_DLL, CLSID_QzDEdit) || !monthControl.Serve(QZ_MONTH_DLL, CLSID_QzMonth)) {
        printf("the control libraries are missing\n");
        return 1;
    }
    CtlJobOpen();
    printf("The appointment and to-do dialogs in this process; %s\n", BenchMachineLine());
    app.m_users.m_strCurrentUser = "Anna";
    app.CreateSettings();

    CDataAppointment withNotes;
    withNotes.m_strSubject = "Besprechung Vertrieb";
    withNotes.m_strUser = "Anna";
    withNotes.m_pattern.m_nStartTime = 600;
    withNotes.m_pattern.m_nEndTime = 660;
    withNotes.m_strNotes = TwentyKilobytesOfRtf();
    const int nRtfBytes = withNotes.m_strNotes.GetLength();

    const Figures fresh = Time([] { return OpenOnce(NULL, TRUE); });
    const Figures notes = Time([&] { return OpenOnce(&withNotes, FALSE); });
    CDataAppointment withoutNotes = withNotes;
    withoutNotes.m_strNotes.Empty();
    const Figures existing = Time([&] { return OpenOnce(&withoutNotes, FALSE); });
    if (fresh.dMedian < 0 || notes.dMedian < 0) {
        printf("the dialog could not be made\n");
        return 1;
    }

    int nFonts = 0;
    CBenchAppointmentDialog dlg(NULL, NULL, TRUE);
    if (!dlg.Create(153))
        return 1;
    const Figures fonts = Time([&] {
        const double t0 = BenchNow();
        dlg.FillFontNames();
        const double dMs = (BenchNow() - t0) * 1000;
        nFonts = dlg.FontCount();
        return dMs;
    });
    // one refresh of the format bar: the selection's format found in the font and size lists
    const Figures refresh = Time([&] {
        dlg.SetNotesRtf(withNotes.m_strNotes);
        const double t0 = BenchNow();
        dlg.UpdateFormatBar();
        return (BenchNow() - t0) * 1000;
    });
    // the notes streamed into the open dialog's editor, the part of the opening they add
    const Figures streamIn = Time([&] {
        const double t0 = BenchNow();
        dlg.SetNotesRtf(withNotes.m_strNotes);
        dlg.UpdateWindow();
        return (BenchNow() - t0) * 1000;
    });
    dlg.DestroyWindow();

    const Figures todo = Time([] {
        const double t0 = BenchNow();
        CTodoDialog dlg(NULL, NULL, TRUE);
        if (!dlg.Create(163))
            return -1.0;
        dlg.ShowWindow(SW_SHOW);
        dlg.UpdateWindow();
        dlg.RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const double dMs = (BenchNow() - t0) * 1000;
        dlg.DestroyWindow();
        return dMs;
    });

    // The template made into windows alone (a plain dialog), whole and without the controls of the
    // pages not shown at first (actions, users, the information text), in turn.
    double wholeMs = 0, trimmedMs = 0;
    int nRemoved = 0;
    {
        HRSRC hRes = ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(153), (LPCSTR)RT_DIALOG);
        const BYTE* pWhole = (const BYTE*)::LockResource(::LoadResource(AfxGetResourceHandle(), hRes));
        std::vector<BYTE> trimmed = TemplateWithout(
            pWhole, {1060, 1051, 1077, 1078, 41, 1084, 1082, 1083, 1080, 2190, 2189, 1071, 1090}, &nRemoved);
        std::vector<double> whole, cut;
        for (int run = 0; run < kRuns; ++run)
            for (int way = 0; way < 2; ++way) {
                CDialog plain;
                const double t0 = BenchNow();
                const BOOL bMade = plain.CreateIndirect((LPCDLGTEMPLATE)(way == 0 ? pWhole : trimmed.data()));
                const double dMs = (BenchNow() - t0) * 1000;
                if (bMade)
                    (way == 0 ? whole : cut).push_back(dMs);
                plain.DestroyWindow();
                BenchPump();
            }
        std::sort(whole.begin(), whole.end());
        std::sort(cut.begin(), cut.end());
        wholeMs = whole.empty() ? -1 : whole[whole.size() / 2];
        trimmedMs = cut.empty() ? -1 : cut[cut.size() / 2];
    }
    printf("template 153 made into windows: whole %.1f ms, without the %d controls of the hidden pages %.1f ms "
           "(median of %d, in turn)\n",
           wholeMs, nRemoved, trimmedMs, kRuns);

    printf("appointment dialog, new entry: open %.1f ms (median of %d, slowest %.1f ms, goal < 300 ms)\n",
           fresh.dMedian, kRuns, fresh.dSlowest);
    printf("appointment dialog with %d bytes of RTF notes: open %.1f ms (median of %d, slowest %.1f ms, "
           "goal < 300 ms)\n",
           nRtfBytes, notes.dMedian, kRuns, notes.dSlowest);
    printf("appointment dialog, the same entry without notes: open %.1f ms (median of %d, slowest %.1f ms)\n",
           existing.dMedian, kRuns, existing.dSlowest);
    printf("the notes alone streamed in (SetNotesRtf) and painted: %.1f ms (median of %d, slowest %.1f ms)\n",
           streamIn.dMedian, kRuns, streamIn.dSlowest);
    printf("font list of the notes (FillFontNames): %.1f ms for %d fonts (median of %d, slowest %.1f ms, goal < 500 ms)\n",
           fonts.dMedian, nFonts, kRuns, fonts.dSlowest);
    printf("format bar refresh (UpdateFormatBar) with %d fonts listed: %.2f ms (median of %d, slowest %.2f ms, goal < 30 ms)\n",
           nFonts, refresh.dMedian, kRuns, refresh.dSlowest);
    printf("to-do dialog, new entry: open %.1f ms (median of %d, slowest %.1f ms, goal < 300 ms)\n", todo.dMedian, kRuns,
           todo.dSlowest);
    CtlJobClose();
    AfxOleTerm(FALSE);
    return fresh.dMedian < 300 && notes.dMedian < 300 && fonts.dMedian < 500 && refresh.dMedian < 30 && todo.dMedian < 300
               ? 0
               : 2;
}

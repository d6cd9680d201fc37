// The scripts' appointment collection in process: its members called through its dispatch
// interface, as a client in OX's own process would call them, on a data controller over a
// generated table (the update thread asleep).
//
//   - Item(1 ... Count) over 10,000 entries (goal under 3 s), with the rows the controller read per
//     Item (the cached place: one per call), beside the controller's own walk over the same
//     entries, one row at a time (the share of the collection and its objects), and beside the
//     same entries each found by its id (what the walk saves by reading each row where the
//     entry's key saw it);
//   - Item(Count ... 1) at 1,000 and 2,000 entries (each call walks from the head: quadratic, kept
//     so);
//   - 1,000 Item + Subject calls on the 10,000 entries.
//
// bench/bench_automation_items.py measures the same calls out of process, from JScript.
//
// Under Wine a row read alone costs about half a millisecond, so the reverse walks take minutes
// (about 4 at 1,000, 16 at 2,000).
//
//   bench_automation_items_in_process [forward|reverse] [folder=<path>]   (no argument: both)
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchModelTable.h"
#include "COLEAppointmentItemList.h"
#include "CDataController.h"
#include "CTerminRecordBuffer.h"
#include "CTestDataApp.h"

namespace {

const int kRuns = 3;

class CBenchApp : public CTestDataApp {
public:
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataController* m_pController = NULL;
};

// A member of an object by name, called through IDispatch.
class CDispatchCall {
public:
    CDispatchCall(IDispatch* pObject, const wchar_t* pszName) : m_pObject(pObject)
    {
        LPOLESTR name = const_cast<LPOLESTR>(pszName);
        if (FAILED(pObject->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &m_dispid)))
            m_dispid = DISPID_UNKNOWN;
    }
    bool IsKnown() const { return m_dispid != DISPID_UNKNOWN; }
    // The method with one long argument, or the property (no argument); the result to *pResult.
    HRESULT Call(WORD wFlags, const long* pArgument, VARIANT* pResult) const
    {
        VARIANT argument;
        VariantInit(&argument);
        DISPPARAMS params = {NULL, NULL, 0, 0};
        if (pArgument != NULL) {
            argument.vt = VT_I4;
            argument.lVal = *pArgument;
            params.rgvarg = &argument;
            params.cArgs = 1;
        }
        VariantInit(pResult);
        return m_pObject->Invoke(m_dispid, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params, pResult, NULL, NULL);
    }

private:
    IDispatch* m_pObject;
    DISPID m_dispid = DISPID_UNKNOWN;
};

// The collection's members a client uses here.
struct CCollection {
    explicit CCollection(IDispatch* pList) : count(pList, L"Count"), item(pList, L"Item") {}
    long Count() const
    {
        VARIANT result;
        count.Call(DISPATCH_PROPERTYGET, NULL, &result);
        const long n = result.vt == VT_I4 ? result.lVal : -1;
        VariantClear(&result);
        return n;
    }
    // Item(n): the object (with a reference for the caller), or NULL.
    IDispatch* Item(long n) const
    {
        VARIANT result;
        if (FAILED(item.Call(DISPATCH_METHOD, &n, &result)) || result.vt != VT_DISPATCH)
            return NULL;
        return result.pdispVal;
    }
    CDispatchCall count;
    CDispatchCall item;
};

double Median(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double dStart = BenchNow();
        run();
        times.push_back((BenchNow() - dStart) * 1000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

const char* Verdict(double dMs, double dGoal) { return dMs <= dGoal ? "met" : "MISSED"; }

} // namespace

int main(int argc, char** argv)
{
    CBenchApp app;
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    AfxOleInit();
    app.m_users.m_strCurrentUser = "MEIER";
    app.CreateSettings();
    bool bForward = true, bReverse = true;
    std::string folder = BenchFolder(1, argv, "ox_automation_items_bench");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "forward")
            bReverse = false;
        else if (arg == "reverse")
            bForward = false;
        else if (arg.compare(0, 7, "folder=") == 0)
            folder = arg.substr(7);
    }
    const std::string dir = folder + "\\";
    printf("in process, through the collection's dispatch interface; machine load %s\n", BenchMachineLoad());
    int nResult = 0;
    for (long nRows : {10000L, 1000L, 2000L}) {
        if ((nRows == 10000 && !bForward) || (nRows != 10000 && !bReverse))
            continue;
        if (!MakeModelTable(dir, nRows)) {
            printf("the table of %ld rows could not be made\n", nRows);
            return 1;
        }
        // every user's entries: the collection holds every row
        auto controller = StartModelController(dir);
        app.m_pController = controller.get();
        IDispatch* pList = (new COLEAppointmentItemList)->GetIDispatch(FALSE);
        const CCollection collection(pList);
        const long nCount = collection.Count();
        if (!collection.item.IsKnown() || nCount != nRows) {
            printf("%ld rows: the collection counts %ld\n", nRows, nCount);
            return 1;
        }
        long nGot = 0;
        auto walk = [&](bool bForward) {
            nGot = 0;
            for (long i = 1; i <= nCount; ++i)
                if (IDispatch* pItem = collection.Item(bForward ? i : nCount + 1 - i)) {
                    ++nGot;
                    pItem->Release();
                }
        };
        if (nRows == 10000) {
            const long nReadsBefore = CDataController::GetThreadEntryReads();
            walk(true);
            const double dReads = double(CDataController::GetThreadEntryReads() - nReadsBefore) / double(nCount);
            const double dForward = Median([&] { walk(true); });
            printf("Item(1 ... Count) over %ld entries: %8.1f ms %s (goal 3,000 ms), %ld objects, %.2f rows read per "
                   "Item; machine load %s\n",
                   nCount, dForward, Verdict(dForward, 3000), nGot, dReads, BenchLoadNow());
            if (dForward > 3000 || nGot != nCount)
                nResult = 2;
            // the controller's walk alone, as Item reads: one row at a time into a buffer
            long nWalked = 0;
            const double dController = Median([&] {
                nWalked = 0;
                CTerminRecordBuffer buffer(controller->GetAppointmentTable());
                CDataAppointment entry;
                for (POSITION pos = controller->GetAppointmentStartPosition(); pos != NULL;)
                    if (controller->GetNextAppointment(pos, entry, buffer))
                        ++nWalked;
            });
            printf("    the controller's walk alone over the same entries: %8.1f ms (%ld entries); the collection takes "
                   "%.2f times as long\n",
                   dController, nWalked, dController > 0 ? dForward / dController : 0.0);
            // each entry found by its id (the id index's seek, then the read), as the walk read before it
            // read each row where the entry's key saw it
            long nById = 0;
            const double dById = Median([&] {
                nById = 0;
                CTerminRecordBuffer buffer(controller->GetAppointmentTable());
                CDataAppointment entry;
                for (const CItemVersionRef& key : controller->GetAppointmentMap().GetKeys())
                    if (controller->ReadAppointment(key->GetIdText(), entry, buffer))
                        ++nById;
            });
            printf("    the same entries each found by its id: %8.1f ms (%ld entries); the walk takes %.2f times as "
                   "long; machine load %s\n",
                   dById, nById, dById > 0 ? dController / dById : 0.0, BenchLoadNow());

            // Item + Subject: the member looked up by name on each object, as a script host does
            long nSubjects = 0;
            const double dSubject = Median([&] {
                nSubjects = 0;
                for (long i = 1; i <= 1000; ++i) {
                    IDispatch* pItem = collection.Item(i);
                    if (pItem == NULL)
                        continue;
                    VARIANT subject;
                    if (SUCCEEDED(CDispatchCall(pItem, L"Subject").Call(DISPATCH_PROPERTYGET, NULL, &subject)) &&
                        subject.vt == VT_BSTR && SysStringLen(subject.bstrVal) > 0)
                        ++nSubjects;
                    VariantClear(&subject);
                    pItem->Release();
                }
            });
            printf("1,000 Item + Subject calls over %ld entries: %8.1f ms (%ld subjects); machine load %s\n", nCount,
                   dSubject, nSubjects, BenchLoadNow());
        } else {
            const long nReadsBefore = CDataController::GetThreadEntryReads();
            const double dStart = BenchNow();
            walk(false);
            const double dReverse = (BenchNow() - dStart) * 1000;
            const long nReads = CDataController::GetThreadEntryReads() - nReadsBefore;
            printf("Item(Count ... 1) over %ld entries: %8.1f ms, %ld objects, %ld rows read (%.0f per Item; each walks "
                   "from the head); machine load %s\n",
                   nCount, dReverse, nGot, nReads, double(nReads) / double(nCount), BenchLoadNow());
        }
        pList->Release();
        app.m_pController = NULL;
        controller.reset();
    }
    return nResult;
}

// Holds the views' hints of the data controller (CDataController::HoldViewHints) for its lifetime:
// every way out of the scope, an exception's too, lets them go once. Release lets them go earlier.
#pragma once

class CDataController;

class CViewHintHold {
public:
    // pController may be NULL: nothing is held.
    explicit CViewHintHold(CDataController* pController);
    ~CViewHintHold() { Release(); }
    CViewHintHold(const CViewHintHold&) = delete;
    CViewHintHold& operator=(const CViewHintHold&) = delete;

    // The views hear of what was held now (once).
    void Release();

private:
    CDataController* m_pController;
};

// The colour dialog's page "Erweitert": a hue and saturation spectrum, a luminance bar and edits
// for hue, saturation, luminance, red, green and blue (0 to 255), kept in step with each other
// and with the dialog's new colour.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include "CTkColorLuminanceCtrl.h"
#include "CTkColorHueSatCtrl.h"
#include "CTkEdit.h"

class CTkColorDialog;

class CTkColorPageCustom : public CPropertyPage {
    DECLARE_DYNAMIC(CTkColorPageCustom)
public:
    explicit CTkColorPageCustom(CTkColorDialog* pOwner);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    CTkColorSpectrumCtrl m_wndSpectrum;
    CTkColorLuminanceCtrl m_wndLuminance;
    CStatic m_wndLabels[6];
    CSpinButtonCtrl m_wndSpins[6];
    CTkEdit m_wndEdits[6];
    int m_nRed;
    int m_nBlue;
    int m_nGreen;
    int m_nHue;
    int m_nLum;
    int m_nSat;
    CTkColorDialog* m_pOwner;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The six values of a colour.
    void SetValues(COLORREF clr);
    // Writes the values into the edits (their change notifications are not dispatched meanwhile).
    void WriteValues();
    // Reads the edits into the values; FALSE (after the library's message) when one is refused.
    BOOL ReadValues();
    // After a picker moved: the other picker and the dialog follow its colour.
    void FollowPicker(COLORREF clr, CTkColorBase* pOther);

    int m_nTransfers; // data exchanges under way

    afx_msg void OnChangeRGB();
    afx_msg void OnChangeHue();
    afx_msg void OnChangeSat();
    afx_msg void OnChangeLum();
    afx_msg LRESULT OnUpdateColor(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// A group of commands that a bar offers to the commands page: an id, a name and the button
// descriptors, which the category deletes.
#pragma once

#include <afxwin.h>
#include <afxcoll.h>

class CTkCommandCategory : public CObject {
public:
    CTkCommandCategory();
    ~CTkCommandCategory() override;

    int m_nID;
    CString m_strName;
    CPtrArray m_arrDescs; // CTkButtonDesc*

private:
    CTkCommandCategory(const CTkCommandCategory&) = delete;
    CTkCommandCategory& operator=(const CTkCommandCategory&) = delete;
};

#include "CDbFieldMap.h"

#include <atomic>

namespace {

CString IndexKey(LPCTSTR lpszName)
{
    CString strKey = lpszName;
    strKey.MakeUpper();
    return strKey;
}

// TRUE when the name is its own upper case: only upper-case letters, digits and underscores (the
// names the program's code uses), which the system's upper-casing leaves as they are.
BOOL IsUpperName(LPCTSTR lpszName)
{
    for (LPCTSTR p = lpszName; *p != '\0'; ++p) {
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return FALSE;
    }
    return TRUE;
}

} // namespace

CDbFieldMap::CDbFieldMap() : m_nLayout(NewLayout()) {}

CDbFieldMap::CDbFieldMap(const CDbFieldMap& other) : m_nLayout(0) { *this = other; }

CDbFieldMap& CDbFieldMap::operator=(const CDbFieldMap& other)
{
    if (this != &other) {
        RemoveAll();
        for (int i = 0; i < other.GetCount(); ++i)
            Add(other[i]);
        m_nLayout = other.m_nLayout;
    }
    return *this;
}

unsigned CDbFieldMap::NewLayout()
{
    static std::atomic<unsigned> s_nLast(0);
    unsigned nLayout;
    while ((nLayout = ++s_nLast) == 0) {
    }
    return nLayout;
}

int CDbFieldMap::Find(LPCTSTR lpszName) const
{
    // Every field of every row a pass reads is looked up by name: such a name needs no copy.
    WORD wIndex;
    if (lpszName == NULL || !(IsUpperName(lpszName) ? m_index.Lookup(lpszName, wIndex)
                                                    : m_index.Lookup(IndexKey(lpszName), wIndex)))
        return -1;
    return wIndex;
}

CDbField* CDbFieldMap::Lookup(LPCTSTR lpszName)
{
    int nIndex = Find(lpszName);
    return nIndex >= 0 ? &m_fields[nIndex] : NULL;
}

void CDbFieldMap::Add(const CDbField& field)
{
    INT_PTR nIndex = m_fields.Add(field);
    m_index.SetAt(IndexKey(field.m_strName), (WORD)nIndex);
    m_nLayout = NewLayout();
}

void CDbFieldMap::RemoveAll()
{
    m_fields.RemoveAll();
    m_index.RemoveAll();
    m_nLayout = NewLayout();
}

void CDbFieldMap::EmptyValues()
{
    for (int i = 0; i < GetCount(); ++i)
        m_fields[i].m_strValue.Empty();
}

void CDbFieldMap::CopyValues(const CDbFieldMap& other)
{
    for (int i = 0; i < other.GetCount(); ++i)
        if (CDbField* pField = Lookup(other[i].m_strName))
            pField->m_strValue = other[i].m_strValue;
}

void CDbFieldMap::CopyValues(const CDbFieldMap& other, WORD wMask, LPCTSTR lpszAlso)
{
    for (int i = 0; i < other.GetCount(); ++i) {
        const CDbField& field = other[i];
        if ((field.m_wFlags & wMask) == 0 && (lpszAlso == NULL || field.m_strName.CompareNoCase(lpszAlso) != 0))
            continue;
        if (CDbField* pField = Lookup(field.m_strName))
            pField->m_strValue = field.m_strValue;
    }
}

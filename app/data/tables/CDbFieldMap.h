// The fields of a table in the table's field order, with an index from field name to position.
// Names are looked up without regard to case (the engine's names are upper case).
#pragma once

#include <afxtempl.h>

#include "CDbField.h"

// Field name (upper case) to the field's position.
typedef CMap<CString, LPCTSTR, WORD, WORD> CDbFieldIndex;

class CDbFieldMap {
public:
    CDbFieldMap();
    // Copies every entry and the index.
    CDbFieldMap(const CDbFieldMap& other);
    CDbFieldMap& operator=(const CDbFieldMap& other);

    int GetCount() const { return (int)m_fields.GetSize(); }
    // Names this map's fields in their order: a copy has its original's, an added or removed
    // field gives the map a new one (never 0). A position found in one map holds for every map
    // of the same layout.
    unsigned GetLayout() const { return m_nLayout; }
    CDbField& operator[](int nIndex) { return m_fields[nIndex]; }
    const CDbField& operator[](int nIndex) const { return m_fields.GetData()[nIndex]; }

    // The position of the field, or -1.
    int Find(LPCTSTR lpszName) const;
    // The field, or NULL.
    CDbField* Lookup(LPCTSTR lpszName);

    void Add(const CDbField& field);
    void RemoveAll();
    // Empties every cached value.
    void EmptyValues();
    // Takes the values of the fields of the same name from the other map.
    void CopyValues(const CDbFieldMap& other);
    // The same for the other map's fields whose flag word shares a bit with wMask, and the field
    // lpszAlso when given.
    void CopyValues(const CDbFieldMap& other, WORD wMask, LPCTSTR lpszAlso);

private:
    static unsigned NewLayout();

    CArray<CDbField, const CDbField&> m_fields;
    CDbFieldIndex m_index;
    unsigned m_nLayout;
};

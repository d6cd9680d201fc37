/*
 * Deletes the held categories before dropping their pointers; the destructor does the same.
 */
#include "CTkCategoryArray.h"

#include "CTkCommandCategory.h"

CTkCategoryArray::~CTkCategoryArray() { RemoveAll(); }

void CTkCategoryArray::RemoveAll()
{
    for (int i = 0; i < GetSize(); i++)
        delete (CTkCommandCategory*)GetAt(i);
    CPtrArray::RemoveAll();
}

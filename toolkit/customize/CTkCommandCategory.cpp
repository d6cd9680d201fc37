/*
 * Starts a category with id 0 and deletes its button descriptors at destruction.
 */
#include "CTkCommandCategory.h"

#include "CTkButtonDesc.h"

CTkCommandCategory::CTkCommandCategory() : m_nID(0) {}

CTkCommandCategory::~CTkCommandCategory()
{
    for (int i = 0; i < m_arrDescs.GetSize(); i++)
        delete (CTkButtonDesc*)m_arrDescs[i];
    m_arrDescs.RemoveAll();
}

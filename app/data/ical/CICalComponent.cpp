/*
 * Lookups over the lists of a component that is already read: each one walks in stored order and
 * compares names exactly, so a name passed in lower case finds nothing and the first of several
 * equal names wins.
 */
#include "CICalComponent.h"

#include <string.h>

#include "ICalText.h"

std::string CICalProperty::Param(const char* pszName) const
{
    for (const auto& param : params)
        if (param.first == pszName)
            return param.second;
    // An absent parameter and one with an empty value look alike here; HasParam tells them apart.
    return std::string();
}

bool CICalProperty::HasParam(const char* pszName) const
{
    for (const auto& param : params)
        if (param.first == pszName)
            return true;
    return false;
}

CICalComponent::CICalComponent(const std::string& strName, int nLine) : m_strName(strName), m_nLine(nLine) {}

const CICalProperty* CICalComponent::Find(const char* pszName) const
{
    for (const CICalProperty& property : m_properties)
        if (property.strName == pszName)
            return &property;
    return NULL;
}

std::vector<const CICalProperty*> CICalComponent::FindAll(const char* pszName) const
{
    // The pointers lead into m_properties and hold only until that vector changes.
    std::vector<const CICalProperty*> found;
    for (const CICalProperty& property : m_properties)
        if (property.strName == pszName)
            found.push_back(&property);
    return found;
}

std::string CICalComponent::Text(const char* pszName) const
{
    const CICalProperty* pProperty = Find(pszName);
    return pProperty != NULL ? ical::UnescapeText(pProperty->strValue) : std::string();
}

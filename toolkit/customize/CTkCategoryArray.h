// The command categories collected from the bars; the array deletes the categories it holds.
#pragma once

#include <afxwin.h>
#include <afxcoll.h>

class CTkCategoryArray : public CPtrArray {
public:
    CTkCategoryArray() {}
    ~CTkCategoryArray() override;

    // Deletes every category, then empties the array.
    void RemoveAll();

private:
    CTkCategoryArray(const CTkCategoryArray&) = delete;
    CTkCategoryArray& operator=(const CTkCategoryArray&) = delete;
};

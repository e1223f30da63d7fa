#pragma once

#include "ui/kit/SymbolTable.h"

#include <QString>

#include <algorithm>
#include <string_view>

namespace SymbolNameCheck {
// Never defined: a name the table lacks calls it while compiling, which stops the build.
void symbolsTsvLacksThisName();
} // namespace SymbolNameCheck

// A symbol's name as the code writes it, checked against the icon table while the code
// compiles.
class SymbolName
{
public:
    explicit consteval SymbolName(const char *name)
        : m_name(name)
    {
        if (std::ranges::find(SymbolTable::names, std::string_view(name)) ==
            std::end(SymbolTable::names))
            SymbolNameCheck::symbolsTsvLacksThisName();
    }

    operator QString() const { return QString::fromLatin1(m_name); }

private:
    const char *m_name;
};

#pragma once

#include <QHashFunctions>

namespace velmora {

// A cell of the form sheet, written (column, row), both counted from 0.
struct CellRef
{
    int col = 0;
    int row = 0;

    friend constexpr bool operator==(CellRef, CellRef) = default;
};

inline size_t qHash(CellRef cell, size_t seed = 0) noexcept
{
    return qHashMulti(seed, cell.col, cell.row);
}

} // namespace velmora

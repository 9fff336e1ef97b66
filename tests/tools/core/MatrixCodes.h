#pragma once

#include "tools/core/CharMatrix.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sv::test {

// Hands the matrix's animation every code in turn and knows which cell got which, for one layout
// followed by any number of scroll steps.
class TMatrixCodes
{
public:
    explicit TMatrixCodes(TCharMatrix& matrix) : m_matrix(matrix)
    {
        matrix.SetAnimationRandom([this](int bound) {
            const int code = m_next++ % bound;
            m_drawn.push_back(code);
            return code;
        });
    }

    // The code the cell shows, or -1 for one the layout leaves blank.
    int CodeAt(int column, int row) const
    {
        const int columns = m_matrix.Columns();
        const int laidOut = columns * m_matrix.Rows();
        const int scrolls = (int(m_drawn.size()) - laidOut) / columns;
        if (row < scrolls)
            return 33 + m_drawn[std::size_t(laidOut + (scrolls - 1 - row) * columns + column)];
        const int code = m_drawn[std::size_t((row - scrolls) * columns + column)];
        return code >= 33 && code <= 149 ? code : -1;
    }

    // Cells of DEL and the C1 controls stay black; those of the printable ASCII characters are drawn.
    // Returns how many cells were given a control code.
    int ExpectNoBoxes(const QImage& shown) const
    {
        int controls = 0;
        for (int row = 0; row < m_matrix.Rows(); ++row) {
            for (int column = 0; column < m_matrix.Columns(); ++column) {
                const int code = CodeAt(column, row);
                const bool black = IsBlack(shown, column, row);
                if (code >= 127 && code <= 159) {
                    ++controls;
                    EXPECT_TRUE(black) << "code " << code << " at " << column << ", " << row;
                } else if (code >= 33 && code <= 126) {
                    EXPECT_FALSE(black) << "code " << code << " at " << column << ", " << row;
                }
            }
        }
        return controls;
    }

    // Lays the matrix out, then scrolls until the new top rows have gone through the rain's 150 codes,
    // checking what is shown after each step. Returns how many cells were given a control code.
    int ExpectNoBoxesThroughTheRain(const std::function<void()>& layOut, const std::function<QImage()>& shown)
    {
        layOut();
        int controls = ExpectNoBoxes(shown());
        for (int step = 0; step * m_matrix.Columns() < 150; ++step) {
            m_matrix.ScrollMatrix();
            controls += ExpectNoBoxes(shown());
        }
        return controls;
    }

private:
    bool IsBlack(const QImage& shown, int column, int row) const
    {
        const int cx = m_matrix.CellWidth();
        const int cy = m_matrix.CellHeight();
        for (int y = row * cy; y < (row + 1) * cy; ++y)
            for (int x = column * cx; x < (column + 1) * cx; ++x)
                if ((shown.pixel(x, y) & 0xFFFFFFu) != 0)
                    return false;
        return true;
    }

    TCharMatrix& m_matrix;
    std::vector<int> m_drawn;
    int m_next = 0;
};

} // namespace sv::test

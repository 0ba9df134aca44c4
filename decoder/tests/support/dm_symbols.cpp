/*
 * Produces Data Matrix symbols through libdmtx or zint and extracts the modules that carry data
 * from a finished symbol. Both encoding functions take the same size index, shifted by one for
 * zint. DataArea needs only the matrix: it finds the region layout from the symbol's dimensions,
 * so it works the same for either encoder.
 */
#include "dm_symbols.h"

#include <dmtx.h>
#include <zint.h>

namespace barvex_test {
namespace {

int DmtxScheme(DmScheme s)
{
    switch (s) {
        case DmScheme::Ascii:
            return DmtxSchemeAscii;
        case DmScheme::C40:
            return DmtxSchemeC40;
        case DmScheme::Text:
            return DmtxSchemeText;
        case DmScheme::X12:
            return DmtxSchemeX12;
        case DmScheme::Edifact:
            return DmtxSchemeEdifact;
        case DmScheme::Base256:
            return DmtxSchemeBase256;
    }
    return DmtxSchemeAscii;
}

// Data region size (rows, columns) of a symbol size, and regions down, across.
struct Layout {
    int rows, columns, regionRows, regionCols;
};

// Squares are listed as symbol size and region size, rectangles as symbol rows, symbol columns,
// region rows and region columns. An unknown size gives all zeros, which DataArea tests before it
// divides.
Layout LayoutOf(int symbolRows, int symbolCols)
{
    static const int kSquare[][2] = {{10, 8},  {12, 10}, {14, 12},  {16, 14},  {18, 16},  {20, 18},
                                     {22, 20}, {24, 22}, {26, 24},  {32, 14},  {36, 16},  {40, 18},
                                     {44, 20}, {48, 22}, {52, 24},  {64, 14},  {72, 16},  {80, 18},
                                     {88, 20}, {96, 22}, {104, 24}, {120, 18}, {132, 20}, {144, 22}};
    static const int kRect[][4] = {{8, 18, 6, 16},   {8, 32, 6, 14},   {12, 26, 10, 24},
                                   {12, 36, 10, 16}, {16, 36, 14, 16}, {16, 48, 14, 22}};
    for (const auto& s : kSquare)
        if (s[0] == symbolRows && s[0] == symbolCols)
            return Layout{symbolRows, symbolCols, s[1], s[1]};
    for (const auto& r : kRect)
        if (r[0] == symbolRows && r[1] == symbolCols)
            return Layout{symbolRows, symbolCols, r[2], r[3]};
    return Layout{0, 0, 0, 0};
}

}  // namespace

ModuleMatrix EncodeDmtx(const std::string& payload, int size, DmScheme scheme)
{
    return EncodeWithDmtx(payload, size, DmtxScheme(scheme));
}

ModuleMatrix EncodeZintDataMatrix(const std::string& payload, int size)
{
    return EncodeWithZint(BARCODE_DATAMATRIX, payload, size + 1);  // zint: 1..24 the squares, 25..30 the rectangles
}

std::vector<uint8_t> DataArea(const ModuleMatrix& symbol, int* rows, int* columns)
{
    const Layout l = LayoutOf(symbol.rows, symbol.columns);
    std::vector<uint8_t> area;
    *rows = *columns = 0;
    if (l.regionRows == 0)
        return area;
    // Each region carries a border one module wide on every side, hence the + 2. A 32x32 symbol
    // has regions of 14, so 32 / 16 = 2 each way and a data area of 28x28.
    const int down = symbol.rows / (l.regionRows + 2), across = symbol.columns / (l.regionCols + 2);
    *rows = down * l.regionRows;
    *columns = across * l.regionCols;
    for (int r = 0; r < *rows; ++r)
        for (int c = 0; c < *columns; ++c) {
            // Skips one border module at the start and two more for each region already passed.
            // With regions of 14, data column 13 is symbol column 14, and data column 14 is symbol
            // column 17.
            const int sr = r + 2 * (r / l.regionRows) + 1, sc = c + 2 * (c / l.regionCols) + 1;
            area.push_back(symbol.at(sc, sr) ? 1 : 0);
        }
    return area;
}

}  // namespace barvex_test

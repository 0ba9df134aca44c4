// Feeds the Data Matrix decoding arbitrary module matrices and codeword
// streams. The first byte picks a symbol size (or an odd size for the
// ECC 000-140 path) and the options; the rest are modules, or codewords.
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamatrix/dm_decode.h"
#include "datamatrix/dm_state.h"
#include "datamatrix/dm_tables.h"

using namespace barvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool connected = false;
    if (!connected) {
        ConnectDataMatrixReader();
        connected = true;
    }
    if (size < 2)
        return 0;
    const uint8_t pick = data[0], flags = data[1];
    DataMatrixState& st = DmState();
    st.options.acceptLeadingPad = flags & 1;
    st.options.codewordDump = (flags >> 1) & 1;
    st.options.eciDropped = static_cast<uint8_t>((flags >> 2) & 1);
    st.options.mirrorState = (flags >> 3) & 1;
    st.text.length = 0;
    st.append = StructuredAppend{};
    data += 2;
    size -= 2;
    if (flags & 0x80) {
        // Codewords straight to the encodation decoder.
        std::vector<int32_t> codewords(data, data + size);
        DecodeEcc200Codewords(codewords.data(), static_cast<int>(codewords.size()));
    } else {
        int rows, columns;
        if (pick & 0x80) {
            rows = 7 + 2 * (pick % 21);
            columns = (flags & 0x40) ? rows + 2 : rows;
        } else {
            const DataMatrixSize& s = kDataMatrixSizes[pick % kDmSizeCount];
            rows = s.dataRows;
            columns = s.dataCols;
        }
        std::vector<uint8_t> matrix(static_cast<size_t>(rows) * columns + 1, 0);
        for (size_t i = 0; i + 1 < matrix.size(); ++i)
            matrix[i] = size ? (data[(i / 8) % size] >> (i % 8)) & 1 : 0;
        DecodeDataMatrix(matrix.data(), rows, columns);
    }
    if (st.text.length < 0 || st.text.length > kDmTextCapacity)
        __builtin_trap();
    return 0;
}

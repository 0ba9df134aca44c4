// The module matrix of a libqrencode symbol, which it frees; empty for null.
#pragma once
#include <qrencode.h>

#include "symbols.h"

namespace barvex_test {

inline ModuleMatrix FromQrCode(QRcode* code)
{
    ModuleMatrix m;
    if (code == nullptr)
        return m;
    m.columns = m.rows = code->width;
    m.dark.resize(static_cast<size_t>(code->width) * code->width);
    for (size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return m;
}

}  // namespace barvex_test

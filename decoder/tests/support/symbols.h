// Test symbols made by independent encoders: libqrencode (QR, Micro QR),
// libzint (the ten linear symbologies and Data Matrix) and libdmtx (Data Matrix).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace barvex_test {

enum class Symbology {
    Code128,
    Ean8,
    Ean13,
    UpcE,
    UpcA,
    Codabar,
    Interleaved25,
    Industrial25,
    Code39,
    Code93,
    Qr,
    MicroQr,
    DataMatrixZint,
    DataMatrixDmtx,
};

const std::vector<Symbology>& AllSymbologies();
const char* Name(Symbology s);
bool IsLinear(Symbology s);
// The id Barvex reports in DecodeResults.type (linear bit index, 10 QR and Micro QR, 11 Data Matrix).
int BarvexType(Symbology s);

// Dark modules of a symbol, row by row (1 dark); a linear symbol has one row.
struct ModuleMatrix {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> dark;
    bool ok() const { return columns > 0 && rows > 0; }
    bool at(int column, int row) const { return dark[static_cast<size_t>(row) * columns + column] != 0; }
};

// Encodes payload; an empty matrix when the encoder refuses it.
ModuleMatrix Encode(Symbology s, const std::string& payload);
// libzint's symbol of a symbology with its option_2 (0: zint's own choice).
ModuleMatrix EncodeWithZint(int zintSymbology, const std::string& payload, int option2);
// libdmtx's Data Matrix for its size request and encodation scheme values.
ModuleMatrix EncodeWithDmtx(const std::string& payload, int sizeRequest, int scheme);

// A payload the symbology accepts, varied by index, and the text a reader
// reports for it (check digits and start/stop characters as zxing-cpp reports them).
std::string SamplePayload(Symbology s, int index);
// A payload that makes libqrencode choose the given QR version (1-40) at level M.
std::string QrPayloadForVersion(int version);
std::string ExpectedText(Symbology s, const std::string& payload);

}  // namespace barvex_test

/*
 * Turns payloads into module matrices through three encoder libraries, and supplies sample
 * payloads and the texts a reader should return for them. One table holds a row per symbology; the
 * name, id and zint code lookups all go through it, and Encode sends to zint whatever the other
 * two libraries do not make. Each library's output is copied into the same top-down, row-by-row
 * layout before its handle is released. Sample payloads for EAN and UPC lack the check digit,
 * which ExpectedText adds.
 */
#include "symbols.h"
#include "qrencode_matrix.h"

#include <dmtx.h>
#include <qrencode.h>
#include <zint.h>

#include <cstring>

namespace barvex_test {
namespace {

struct Info {
    Symbology symbology;
    const char* name;
    int zintCode;  // 0 when another encoder makes it
    // Not unique: both QR kinds share 10 and both Data Matrix encoders share 11. IsLinear relies
    // on the linear symbologies being 0 to 9.
    int barvexType;
};

// EAN-8 and EAN-13 share one zint code, and zint tells them apart by the payload's length. The row
// order is the order AllSymbologies returns.
const Info kInfo[] = {
    {Symbology::Code128, "Code 128", BARCODE_CODE128, 0},
    {Symbology::Ean8, "EAN-8", BARCODE_EANX, 1},
    {Symbology::Ean13, "EAN-13", BARCODE_EANX, 2},
    {Symbology::UpcE, "UPC-E", BARCODE_UPCE, 3},
    {Symbology::UpcA, "UPC-A", BARCODE_UPCA, 4},
    {Symbology::Codabar, "Codabar", BARCODE_CODABAR, 5},
    {Symbology::Interleaved25, "Interleaved 2 of 5", BARCODE_C25INTER, 6},
    {Symbology::Industrial25, "Industrial 2 of 5", BARCODE_C25IND, 7},
    {Symbology::Code39, "Code 39", BARCODE_CODE39, 8},
    {Symbology::Code93, "Code 93", BARCODE_CODE93, 9},
    {Symbology::Qr, "QR Code", 0, 10},
    {Symbology::MicroQr, "Micro QR", 0, 10},  // read as QR once Micro QR is switched on
    {Symbology::DataMatrixZint, "Data Matrix (zint)", BARCODE_DATAMATRIX, 11},
    {Symbology::DataMatrixDmtx, "Data Matrix (dmtx)", 0, 11},
};

// A symbology without a row falls back to the first one, so a new enum value left out of the table
// would act as Code 128.
const Info& InfoOf(Symbology s)
{
    for (const Info& i : kInfo)
        if (i.symbology == s)
            return i;
    return kInfo[0];
}

ModuleMatrix FromZint(int code, const std::string& payload, int option2 = 0)
{
    ModuleMatrix m;
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr)
        return m;
    symbol->symbology = code;
    if (option2 != 0)
        symbol->option_2 = option2;
    const int status = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(payload.data()),
                                       static_cast<int>(payload.size()));
    // Codes below ZINT_ERROR are success or warnings, which still come with a symbol. Otherwise
    // the matrix stays empty.
    if (status < ZINT_ERROR && symbol->rows > 0 && symbol->width > 0) {
        m.columns = symbol->width;
        m.rows = symbol->rows;
        m.dark.resize(static_cast<size_t>(m.columns) * m.rows);
        // zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte 1.
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c)
                m.dark[static_cast<size_t>(r) * m.columns + c] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    }
    ZBarcode_Delete(symbol);
    return m;
}

ModuleMatrix FromDmtx(const std::string& payload, int sizeRequest = DmtxSymbolSquareAuto, int scheme = DmtxSchemeAscii)
{
    ModuleMatrix m;
    DmtxEncode* enc = dmtxEncodeCreate();
    if (enc == nullptr)
        return m;
    // One pixel per module and no margin make the library's image the module matrix itself.
    dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(enc, DmtxPropSizeRequest, sizeRequest);
    dmtxEncodeSetProp(enc, DmtxPropScheme, scheme);
    // The library takes a non-const pointer, so it gets a copy of its own.
    std::string copy = payload;
    if (dmtxEncodeDataMatrix(enc, static_cast<int>(copy.size()), reinterpret_cast<unsigned char*>(&copy[0])) ==
        DmtxPass) {
        DmtxImage* image = enc->image;
        m.columns = image->width;
        m.rows = image->height;
        m.dark.resize(static_cast<size_t>(m.columns) * m.rows);
        // libdmtx counts image rows from the bottom.
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c) {
                // Starts light, so a pixel the call does not write counts as paper.
                int value = 255;
                dmtxImageGetPixelValue(image, c, m.rows - 1 - r, 0, &value);
                m.dark[static_cast<size_t>(r) * m.columns + c] = value < 128 ? 1 : 0;
            }
    }
    // This frees the image as well, so the modules have to be copied out before it.
    dmtxEncodeDestroy(&enc);
    return m;
}

char CheckDigitEanUpc(const std::string& digits)
{
    // Weights 3 and 1 from the right.
    int sum = 0;
    // For 591000001234 the weighted sum is 55, so the check digit is 5. The outer % 10 below turns
    // a result of 10 into 0 when the sum is a multiple of ten.
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[digits.size() - 1 - i] - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// UPC-E "0" + 6 digits expands to UPC-A for its check digit.
std::string ExpandUpcE(const std::string& upce)
{
    // Expects all seven characters. The last digit tells where the dropped zeros belong, and each
    // branch yields ten digits: 0107919 ends in 9 and becomes 0 + 10791 + 0000 + 9.
    const std::string d = upce.substr(1, 6);
    const char last = d[5];
    std::string a;
    if (last <= '2')
        a = d.substr(0, 2) + last + "0000" + d.substr(2, 3);
    else if (last == '3')
        a = d.substr(0, 3) + "00000" + d.substr(3, 2);
    else if (last == '4')
        a = d.substr(0, 4) + "00000" + d.substr(4, 1);
    else
        a = d.substr(0, 5) + "0000" + last;
    return upce.substr(0, 1) + a;
}

}  // namespace

const std::vector<Symbology>& AllSymbologies()
{
    static const std::vector<Symbology> all = [] {
        std::vector<Symbology> v;
        for (const Info& i : kInfo)
            v.push_back(i.symbology);
        return v;
    }();
    return all;
}

const char* Name(Symbology s)
{
    return InfoOf(s).name;
}

bool IsLinear(Symbology s)
{
    return InfoOf(s).barvexType >= 0 && InfoOf(s).barvexType < 10;
}

int BarvexType(Symbology s)
{
    return InfoOf(s).barvexType;
}

ModuleMatrix Encode(Symbology s, const std::string& payload)
{
    switch (s) {
        case Symbology::Qr:
            // Version 0 lets libqrencode choose the smallest version that fits. FromQrCode frees
            // the result and turns null into an empty matrix.
            return FromQrCode(QRcode_encodeString(payload.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
        case Symbology::MicroQr:
            // Tried upwards, so the smallest version that accepts the payload wins. A refusal
            // returns null and leaves nothing to free.
            for (int version = 1; version <= 4; ++version) {
                QRcode* code = QRcode_encodeStringMQR(payload.c_str(), version, QR_ECLEVEL_L, QR_MODE_8, 1);
                if (code != nullptr)
                    return FromQrCode(code);
            }
            return ModuleMatrix{};
        case Symbology::DataMatrixDmtx:
            return FromDmtx(payload);
        default:
            return FromZint(InfoOf(s).zintCode, payload);
    }
}

ModuleMatrix EncodeWithZint(int zintSymbology, const std::string& payload, int option2)
{
    return FromZint(zintSymbology, payload, option2);
}

ModuleMatrix EncodeWithDmtx(const std::string& payload, int sizeRequest, int scheme)
{
    return FromDmtx(payload, sizeRequest, scheme);
}

std::string SamplePayload(Symbology s, int index)
{
    // The remainder is at most 899999, so for indexes from 0 up, while the product fits an int,
    // the number has six digits: index 1 gives 107919.
    const std::string n = std::to_string(100000 + (index * 7919) % 900000);  // six digits
    switch (s) {
        case Symbology::Code128:
            return "TAVRENIX-" + n;
        case Symbology::Ean8:
            // Seven digits here, twelve for EAN-13 and eleven for UPC-A: each is one short of the
            // full code, leaving room for the check digit.
            return n.substr(0, 6) + std::to_string(index % 10);
        case Symbology::Ean13:
            return "59" + n + "1234";
        case Symbology::UpcE:
            return "0" + n;
        case Symbology::UpcA:
            return "0" + n + "1234";
        case Symbology::Codabar:
            return "A" + n + "B";
        // Interleaved 2 of 5 encodes digits in pairs, so the count is kept even, at eight.
        case Symbology::Interleaved25:
            return n + "12";
        case Symbology::Industrial25:
            return n + "7";
        case Symbology::Code39:
            return "BVX" + n;
        case Symbology::Code93:
            return "CODE93-" + n;
        case Symbology::Qr:
            return "https://example.org/tavrenix/" + n;
        case Symbology::MicroQr:
            return "MQ" + n.substr(0, 4);
        case Symbology::DataMatrixZint:
            return "Barvex DM " + n;
        case Symbology::DataMatrixDmtx:
            return "dmtx-" + n;
    }
    return n;
}

std::string ExpectedText(Symbology s, const std::string& payload)
{
    switch (s) {
        case Symbology::Ean8:
        case Symbology::Ean13:
        case Symbology::UpcA:
            return payload + CheckDigitEanUpc(payload);
        case Symbology::UpcE:
            // The check digit is computed over the expanded number but appended to the short one:
            // 0107919 gives sum 63 and so 01079197.
            return payload + CheckDigitEanUpc(ExpandUpcE(payload));
        case Symbology::Codabar:
            return payload.substr(1, payload.size() - 2);  // start and stop are not reported
        default:
            return payload;
    }
}

// Enough bytes to overflow the version below at level M.
std::string QrPayloadForVersion(int version)
{
    // Byte capacities at level M indexed by version; entry 0 only fills the place.
    static const int kBytesM[41] = {0,    14,   26,   42,   62,   84,   106,  122,  152,  180,  213,  251,  287,  331,
                                    362,  412,  450,  504,  560,  624,  666,  711,  779,  857,  911,  997,  1059, 1125,
                                    1190, 1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331};
    // Version 7 gets 106 + 1 = 107 bytes, too many for version 6 and within the 122 of version 7.
    // Version 1 has none below it and takes a fixed 10. The index is not checked, so version must
    // be 1 to 40.
    const int length = version == 1 ? 10 : kBytesM[version - 1] + 1;
    std::string s;
    // Lower-case letters keep the encoder in byte mode; digits or capitals could pack tighter and
    // fit a smaller version.
    for (int i = 0; i < length; ++i)
        s += char('a' + (i * 7 + version) % 26);
    return s;
}

}  // namespace barvex_test

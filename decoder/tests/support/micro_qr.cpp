/*
 * Makes Micro QR test pictures from two independent encoders, libqrencode and zint. A kind joins
 * an encoder with a version and a level; MicroQrPayload fits a text to that kind's capacity,
 * EncodeMicroQr turns it into modules, and RenderMicroQr draws it under an entry of
 * MicroQrDistortions. Both encoder paths return an empty matrix unless the symbol has the
 * requested version's size. Payloads, seeds and angles are computed from the index, so a given
 * index repeats its picture.
 */
#include "micro_qr.h"
#include "qrencode_matrix.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>

namespace barvex_test {
namespace {

// Characters each kind holds by mode: digits, alphanumerics, bytes.
struct Capacity {
    int version;
    char level;
    int digits, alphanumerics, bytes;
};
// A zero means the version lacks that mode. The rows also set the order of MicroQrKinds, and the
// first doubles as the fallback in CapacityOf.
const Capacity kCapacity[] = {
    {1, 'L', 5, 0, 0},   {2, 'L', 10, 6, 4},   {2, 'M', 8, 5, 3},    {3, 'L', 23, 14, 9},
    {3, 'M', 18, 11, 7}, {4, 'L', 35, 21, 15}, {4, 'M', 30, 18, 13}, {4, 'Q', 21, 13, 9},
};

const Capacity& CapacityOf(const MicroQrKind& k)
{
    for (const Capacity& c : kCapacity)
        if (c.version == k.version && c.level == k.level)
            return c;
    return kCapacity[0];
}

QRecLevel QrencodeLevel(char level)
{
    return level == 'Q' ? QR_ECLEVEL_Q : level == 'M' ? QR_ECLEVEL_M : QR_ECLEVEL_L;
}

ModuleMatrix WithQrencode(const MicroQrKind& k, const std::string& payload)
{
    // The mode is only a hint: libqrencode still uses the denser digit and alphanumeric modes
    // where the text allows. The last argument keeps lower case, which would otherwise be turned
    // into upper case.
    QRcode* code = QRcode_encodeStringMQR(payload.c_str(), k.version, QrencodeLevel(k.level), QR_MODE_8, 1);
    // libqrencode moves on to a larger version when the payload does not fit.
    if (code == nullptr || code->width != 9 + 2 * k.version) {
        // QRcode_free accepts null, so one branch serves both a failed call and a symbol of the
        // wrong size. Sides run from 11 modules for M1 to 17 for M4.
        QRcode_free(code);
        return ModuleMatrix();
    }
    return FromQrCode(code);
}

ModuleMatrix WithZint(const MicroQrKind& k, const std::string& payload)
{
    ModuleMatrix m;
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr)
        return m;
    symbol->symbology = BARCODE_MICROQR;
    symbol->option_1 = k.level == 'Q' ? 3 : k.level == 'M' ? 2 : 1;
    symbol->option_2 = k.version;
    const int status = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(payload.data()),
                                       static_cast<int>(payload.size()));
    // Statuses below ZINT_ERROR are warnings and still give a symbol. The size test then turns
    // away another version, leaving m empty.
    if (status < ZINT_ERROR && symbol->rows == 9 + 2 * k.version && symbol->width == symbol->rows) {
        m.columns = m.rows = symbol->width;
        m.dark.resize(static_cast<size_t>(m.columns) * m.rows);
        // zint packs eight modules into a byte, lowest bit first, so column 10 is bit 2 of byte 1.
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c)
                m.dark[static_cast<size_t>(r) * m.columns + c] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    }
    ZBarcode_Delete(symbol);
    return m;
}

}  // namespace

const std::vector<MicroQrKind>& MicroQrKinds()
{
    static const std::vector<MicroQrKind> kinds = [] {
        std::vector<MicroQrKind> v;
        for (const char* encoder : {"qrencode", "zint"})
            for (const Capacity& c : kCapacity)
                v.push_back(MicroQrKind{encoder, c.version, c.level});
        return v;
    }();
    return kinds;
}

std::string KindName(const MicroQrKind& k)
{
    // M1 has no selectable level, so its letter is left out: M1 zint, but M3-L zint.
    std::string name = "M" + std::to_string(k.version);
    if (k.version > 1)
        name += std::string("-") + k.level;
    return name + " " + k.encoder;
}

std::string MicroQrPayload(const MicroQrKind& k, int index)
{
    const Capacity& c = CapacityOf(k);
    // Neither encoder writes byte mode into M2.
    const int mode = k.version == 1 ? 0 : k.version == 2 ? index % 2 : index % 3;
    const int capacity = mode == 0 ? c.digits : mode == 1 ? c.alphanumerics : c.bytes;
    // Lengths from about half the capacity up to full.
    const int length = std::max(1, capacity - (index * 5) % (capacity / 2 + 1));
    std::string s;
    for (int i = 0; i < length; ++i) {
        // Index 0 gives 3, 10, 17 and so on, which reads 307, DKR or dkr by mode. Upper-case
        // letters do not fit digit mode and lower-case ones do not fit alphanumeric mode, so the
        // text itself forces the mode.
        const int x = (index * 31 + i * 7 + 3) % 26;
        s += mode == 0 ? char('0' + (x % 10)) : mode == 1 ? char('A' + x) : char('a' + x);
    }
    return s;
}

ModuleMatrix EncodeMicroQr(const MicroQrKind& k, const std::string& payload)
{
    return std::string(k.encoder) == "zint" ? WithZint(k, payload) : WithQrencode(k, payload);
}

const std::vector<MicroQrDistortion>& MicroQrDistortions()
{
    static const std::vector<MicroQrDistortion> set = [] {
        std::vector<MicroQrDistortion> v;
        Distortion clean;
        // The entries below are copies of clean, directly or through turned, so they share this
        // quiet zone.
        clean.quietZone = 2;
        v.push_back({clean});
        for (double size : {2.0, 3.0, 8.0}) {
            Distortion d = clean;
            d.name = std::to_string(static_cast<int>(size)) + " px";
            d.moduleSize = size;
            v.push_back({d});
        }
        Distortion turned = clean;
        turned.name = "any angle";
        // Not an angle but a mark that RenderMicroQr replaces with one worked out from the seed.
        // Entries copied from turned inherit it.
        turned.rotation = -1;
        v.push_back({turned});
        Distortion perspective = turned;
        perspective.name = "perspective";
        perspective.perspective = 0.2;
        v.push_back({perspective});
        Distortion blur = clean;
        blur.name = "blur 1.0";
        blur.blur = 1.0;
        v.push_back({blur});
        Distortion noise = clean;
        noise.name = "noise 12";
        noise.noise = 12;
        v.push_back({noise});
        Distortion contrast = clean;
        contrast.name = "low contrast";
        contrast.dark = 100;
        contrast.light = 160;
        v.push_back({contrast});
        Distortion combined = turned;
        combined.name = "combined";
        combined.moduleSize = 3;
        combined.blur = 0.8;
        combined.noise = 6;
        combined.dark = 60;
        combined.light = 200;
        v.push_back({combined});
        Distortion frame = turned;
        frame.name = "camera frame";
        frame.moduleSize = 4;
        frame.noise = 4;
        v.push_back({frame, true});
        Distortion smallTurned = turned;
        smallTurned.name = "2 px any angle";
        smallTurned.moduleSize = 2;
        v.push_back({smallTurned, false, true});
        Distortion strongBlur = clean;
        strongBlur.name = "blur 1.6";
        strongBlur.blur = 1.6;
        v.push_back({strongBlur, false, true});
        Distortion strongNoise = clean;
        strongNoise.name = "noise 25";
        strongNoise.noise = 25;
        v.push_back({strongNoise, false, true});
        Distortion steep = turned;
        steep.name = "perspective 0.4";
        steep.perspective = 0.4;
        v.push_back({steep, false, true});
        return v;
    }();
    return set;
}

GreyImage RenderMicroQr(const ModuleMatrix& m, const MicroQrDistortion& md, int index)
{
    Distortion d = md.distortion;
    d.seed = md.distortion.seed + static_cast<unsigned>(index);
    // Seeds 1 and 2 give 148 and 285 degrees. As 137 shares no factor with 360, consecutive seeds
    // run through all whole degrees before one repeats, as long as the product does not wrap.
    if (d.rotation < 0)
        d.rotation = (d.seed * 137u + 11u) % 360u;
    GreyImage image = Render(m, d);
    return md.cameraFrame ? OnCameraFrame(image, d.seed) : image;
}

}  // namespace barvex_test

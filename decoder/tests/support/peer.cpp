// Hands a grey picture to zxing-cpp and returns each symbol it reads as a format name and a text,
// beside a table that gives the same format name for a Symbology so that the two can be compared.
// The macro must come before the library's header, because it selects the interface whose text()
// is a UTF-8 std::string.
#define ZX_USE_UTF8 1
#include "peer.h"

#include <ZXing/ReadBarcode.h>

#include <exception>

namespace barvex_test {

std::vector<PeerResult> ReadWithPeer(const GreyImage& image)
{
    std::vector<PeerResult> found;
    if (image.pixels.empty())
        return found;
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(false);
    // The view borrows the pixels without a copy. The last argument is the row stride, equal to
    // the width because rows carry no padding.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum, image.width);
    // zxing-cpp 1.4 throws from its Micro QR bit reader on some noisy
    // pictures; that counts as reading nothing.
    try {
        for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
            if (r.isValid())
                found.push_back(PeerResult{ZXing::ToString(r.format()), r.text()});
    } catch (const std::exception&) {
        // Symbols pushed before a throw go too, so a failed picture never gives a partial list.
        found.clear();
    }
    return found;
}

std::string PeerFormat(Symbology s)
{
    switch (s) {
        case Symbology::Code128:
            return "Code128";
        case Symbology::Ean8:
            return "EAN-8";
        case Symbology::Ean13:
            return "EAN-13";
        case Symbology::UpcE:
            return "UPC-E";
        case Symbology::UpcA:
            return "UPC-A";
        case Symbology::Codabar:
            return "Codabar";
        case Symbology::Interleaved25:
            return "ITF";
        case Symbology::Industrial25:
            return "";
        case Symbology::Code39:
            return "Code39";
        case Symbology::Code93:
            return "Code93";
        case Symbology::Qr:
            return "QRCode";
        case Symbology::MicroQr:
            return "MicroQRCode";
        case Symbology::DataMatrixZint:
        case Symbology::DataMatrixDmtx:
            return "DataMatrix";
    }
    return "";
}

}  // namespace barvex_test

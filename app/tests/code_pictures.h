// Pictures of printed codes for the code pane's tests: symbols from the
// independent encoders the decoder's tests use (libqrencode, libzint,
// libdmtx), rendered as print on paper and laid out on a sheet the size of a
// camera frame.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <string>
#include <vector>

#include "render.h"
#include "symbols.h"

namespace codetest {

using barvex_test::Symbology;

struct Code {
    Symbology symbology;
    std::string payload;
};

// The text a reader reports for the code (EAN-13 with its check digit).
inline QString textOf(const Code& code)
{
    return QString::fromStdString(barvex_test::ExpectedText(code.symbology, code.payload));
}

// The symbol as grey print with its quiet zone; null when the encoder refuses the payload.
inline QImage symbolPicture(const Code& code, double moduleSize = 5.0)
{
    const barvex_test::ModuleMatrix symbol = barvex_test::Encode(code.symbology, code.payload);
    if (!symbol.ok())
        return QImage();
    barvex_test::Distortion print;
    print.moduleSize = moduleSize;
    print.quietZone = barvex_test::IsLinear(code.symbology) ? 10 : 4;
    const barvex_test::GreyImage grey = barvex_test::Render(symbol, print);
    return QImage(grey.pixels.data(), grey.width, grey.height, grey.width, QImage::Format_Grayscale8).copy();
}

// A sheet of paper with the codes side by side, centred, as a colour picture.
inline QImage sheetWith(const std::vector<Code>& codes, QSize size = QSize(1280, 960),
                        QImage::Format format = QImage::Format_RGB888)
{
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(QColor(235, 235, 235));
    std::vector<QImage> symbols;
    int width = 0;
    for (const Code& code : codes) {
        symbols.push_back(symbolPicture(code));
        width += symbols.back().width();
    }
    const int gap = codes.size() > 1 ? (size.width() - width) / int(codes.size() + 1) : (size.width() - width) / 2;
    QPainter painter(&sheet);
    int x = gap;
    for (const QImage& symbol : symbols) {
        painter.drawImage(x, (size.height() - symbol.height()) / 2, symbol);
        x += symbol.width() + gap;
    }
    painter.end();
    return sheet.convertToFormat(format);
}

}  // namespace codetest

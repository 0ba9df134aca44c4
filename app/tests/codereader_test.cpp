// The code reading job on pictures of printed codes: which symbol each mode
// takes, pictures with nothing to read, frames whose rows are padded, and
// what of a decoded text reaches the log.
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "code_pictures.h"
#include "codereader.h"
#include "logger.h"

using codescan::barcodeTask;
using codescan::BarcodeMode;
using codescan::chooseCode;
using codescan::CodeReading;
using codescan::FoundCode;
using codescan::QrCodeMode;
using codetest::Code;
using codetest::Symbology;

namespace {

CodeReading readIn(const QImage& frame, int mode)
{
    const std::atomic<int> current{mode};
    return barcodeTask(frame, current);
}

struct KindCase {
    const char* name;
    Code code;
    const char* format;
    bool qrModeReads;  // else barcode mode reads it
};

const KindCase kKinds[] = {
    {"QR code", {Symbology::Qr, "https://example.org/lesson/7"}, "QRCode", true},
    // zxing-cpp 1.4 aborted the process on Code 128 pictures while downscaling.
    {"Code 128", {Symbology::Code128, "TAVRENIX-2024-07"}, "Code128", false},
    {"EAN-13", {Symbology::Ean13, "590123412345"}, "EAN-13", false},
    {"Data Matrix", {Symbology::DataMatrixDmtx, "Worksheet 12, page 3"}, "DataMatrix", false},
    {"Micro QR counts as a barcode", {Symbology::MicroQr, "MQ4711"}, "MicroQRCode", false},
};

}  // namespace

// Each kind alone on a sheet: its own mode shows its text, the other mode
// finds nothing. The sheet is 1283 pixels wide, so the grey rows are padded.
TEST(CodeReader, EachKindIsReadInItsOwnModeOnly)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const QImage frame = codetest::sheetWith({c.code}, QSize(1283, 961));
        ASSERT_NE(frame.bytesPerLine(), frame.width() * 3);
        const QVector<FoundCode> found = codescan::readAllCodes(frame);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].format, QString(c.format));

        const CodeReading own = readIn(frame, c.qrModeReads ? QrCodeMode : BarcodeMode);
        EXPECT_FALSE(own.fail);
        EXPECT_EQ(own.text, codetest::textOf(c.code));
        const CodeReading other = readIn(frame, c.qrModeReads ? BarcodeMode : QrCodeMode);
        EXPECT_TRUE(other.fail);
        EXPECT_TRUE(other.text.isEmpty());
    }
}

TEST(CodeReader, QrCodeAndEan13OnOneSheetGoToTheirModes)
{
    const Code qr{Symbology::Qr, "https://example.org/a"};
    const Code ean{Symbology::Ean13, "400638133393"};
    const QImage frame = codetest::sheetWith({qr, ean});
    EXPECT_EQ(readIn(frame, QrCodeMode).text, codetest::textOf(qr));
    EXPECT_EQ(readIn(frame, BarcodeMode).text, QString("4006381333931"));
}

TEST(CodeReader, NothingToReadFails)
{
    QImage blank(640, 480, QImage::Format_RGB888);
    blank.fill(QColor(240, 240, 240));
    for (const QImage& frame : {QImage(), blank})
        for (int mode : {QrCodeMode, BarcodeMode}) {
            const CodeReading reading = readIn(frame, mode);
            EXPECT_TRUE(reading.fail);
            EXPECT_TRUE(reading.text.isEmpty());
        }
}

TEST(CodeReader, ModeTakesTheFirstOfItsKindAndEmptyTextFails)
{
    const QVector<FoundCode> found = {
        {"EAN-13", "4006381333931"}, {"QRCode", "first"}, {"MicroQRCode", "micro"}, {"QRCode", "second"}};
    EXPECT_EQ(chooseCode(found, QrCodeMode).text, QString("first"));
    EXPECT_EQ(chooseCode(found, BarcodeMode).text, QString("4006381333931"));
    EXPECT_EQ(chooseCode(found.mid(1), BarcodeMode).text, QString("micro"));

    const CodeReading empty = chooseCode({{"QRCode", ""}, {"QRCode", "later"}}, QrCodeMode);
    EXPECT_TRUE(empty.fail);  // the first QR code decides, even when it holds no text
    EXPECT_TRUE(chooseCode({}, QrCodeMode).fail);
}

// A QR code may hold a Wi-Fi key: the log learns the kind and length only.
TEST(CodeReader, DecodedTextNeverReachesTheLog)
{
    LOGI("code reader test starts");  // creates the program's logger
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    spdlog::get("tavrenix")->sinks().push_back(sink);
    const Code secret{Symbology::Qr, "WIFI:T:WPA;S:School;P:s3cretKey42;;"};
    const CodeReading reading = readIn(codetest::sheetWith({secret}), QrCodeMode);
    spdlog::get("tavrenix")->sinks().pop_back();
    ASSERT_EQ(reading.text, codetest::textOf(secret));
    const std::string written = log.str();
    EXPECT_NE(written.find("QRCode"), std::string::npos) << written;
    EXPECT_EQ(written.find("s3cretKey42"), std::string::npos) << written;
}

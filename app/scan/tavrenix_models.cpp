// Start-up of the recognition models: page orientation, the read-aloud text
// engine and the document outline model. Each call returns at once; the
// recognition data is loaded by the first job that needs it.
#include "tavrenix.h"

#include <QFile>

#include "logger.h"
#include "salvune.h"
#include "tilvorn.h"
#include "zentrope.h"

#define LOG_MODELS(...) ::tavlog::print(::tavlog::Level::Info, __FILE__, __LINE__, "Tavrenix::loadHCMath", __VA_ARGS__)

void Tavrenix::loadHCMath()
{
    LOG_MODELS("load onnx begin");
    initModel_orientation();
    LOG_MODELS("load onnx end");

    LOG_MODELS("load ocr begin");
    // The layer looks for these beside the program first, then in the working folder.
    const QByteArray det = QFile::encodeName(QStringLiteral("model/ch_OCR_det_infer.onnx"));
    const QByteArray cls = QFile::encodeName(QStringLiteral("model/ch_OCR_cls_infer.onnx"));
    const QByteArray rec = QFile::encodeName(QStringLiteral("model/ch_OCR_rec_infer.onnx"));
    const QByteArray keys = QFile::encodeName(QStringLiteral("model/ch_ocr_keys.txt"));
    ocrHandle = OcrInit(det.constData(), cls.constData(), rec.constData(), keys.constData(), 1);
    LOG_MODELS("load ocr end");

    LOG_MODELS("load crop begin");
    cropHandle = U2NetP_Create(4);
    LOG_MODELS("load crop end");
}

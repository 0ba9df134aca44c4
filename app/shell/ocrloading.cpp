#include "ocrloading.h"

#include <QLabel>
#include <QMovie>

OCRLoading::OCRLoading(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(96, 96);
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, 96, 96);
    panel->setStyleSheet("border:none;border-radius:8px;background-color:#FFFFFF;");
    auto* label = new QLabel(panel);
    label->setGeometry(8, 8, 80, 80);
    auto* movie = new QMovie(QStringLiteral(":/static/ocr/loading.gif"), QByteArray(), label);
    movie->setScaledSize(QSize(80, 80));
    label->setMovie(movie);
    movie->start();
    if (parent) {
        const QRect area = parent->window()->geometry();
        move(area.center() - QPoint(48, 48));
    }
}

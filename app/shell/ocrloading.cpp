/*
 * Builds a frameless, translucent window with a rounded white tile and starts its looping picture
 * at once, before the overlay is shown.
 */
#include "ocrloading.h"

#include <QMovie>

#include "ui_ocrloading.h"
#include "windowshape.h"

namespace {
constexpr int kAnimationSize = 80;
}

OCRLoading::OCRLoading(QWidget* parent) : QWidget(parent), ui(new Ui::OCRLoading)
{
    ui->setupUi(this);
    // Qt::Tool makes it a window of its own although it has a parent, which still owns it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->widget->setStyleSheet(QStringLiteral("border:none;border-radius:8px;background-color:#FFFFFF;"));
    movie_ = new QMovie(QStringLiteral(":/static/ocr/loading.gif"), QByteArray(), this);
    movie_->setScaledSize(QSize(kAnimationSize, kAnimationSize));
    ui->label->setMovie(movie_);
    movie_->start();
}

OCRLoading::~OCRLoading()
{
    // The form object is no QObject child, so it is deleted by hand; the movie goes with its
    // parent.
    delete ui;
}

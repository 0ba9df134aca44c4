#include "videocaptip.h"

#include "closedialog.h"
#include "ui_videocaptip.h"

VideoCapTip::VideoCapTip(QWidget* parent) : QWidget(parent), ui(new Ui::VideoCapTip)
{
    ui->setupUi(this);
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    ui->widget->move((width() - ui->widget->width()) / 2, (height() - ui->widget->height()) / 2);
    connect(ui->pushButton, &QPushButton::clicked, this, &VideoCapTip::close);
}

VideoCapTip::~VideoCapTip()
{
    delete ui;
}

void VideoCapTip::paintEvent(QPaintEvent*)
{
    paintDimmedBackdrop(this);
}

#include "hovertip.h"

#include <QFont>
#include <QLabel>

QLabel* createHoverTip()
{
    auto* tip = new QLabel();
    tip->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    tip->setStyleSheet("QLabel{background-color:#FFFFFF;color:#000000;padding:4px 4px 2px 4px;}");
    QFont font = tip->font();
    font.setPointSize(12);
    tip->setFont(font);
    tip->setAlignment(Qt::AlignCenter);
    tip->hide();
    return tip;
}

void showHoverTip(QLabel* tip, int x, int y, int anchorWidth, const QString& text)
{
    tip->setText(text);
    tip->adjustSize();
    tip->move(x + anchorWidth / 2 - tip->width() / 2, y - tip->height() - 20);
    tip->show();
}

void releaseHoverTip(QLabel*& tip)
{
    if (!tip)
        return;
    tip->hide();
    delete tip;
    tip = nullptr;
}

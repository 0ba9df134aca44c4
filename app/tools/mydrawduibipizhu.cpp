#include "mydrawduibipizhu.h"

#include <QPainter>

#include "annotationrecords.h"

MyDrawDuibiPizhu::MyDrawDuibiPizhu(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MyDrawDuibiPizhu::~MyDrawDuibiPizhu() = default;

void MyDrawDuibiPizhu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The open text box shows the one being edited.
    paintTextAnnotations(painter, texts, textEditIndex);
}

// The comparison page's text layer: it owns that page's text annotations,
// which the main window's text tool edits, and paints them between the
// tiles and the pen canvas. Mouse events pass through it.
#pragma once

#include <QList>
#include <QWidget>

#include "annotationrecords.h"

class MyDrawDuibiPizhu : public QWidget {
    Q_OBJECT

public:
    explicit MyDrawDuibiPizhu(QWidget* parent = nullptr);
    ~MyDrawDuibiPizhu() override;

    QList<WenziPizhuStruct> texts;
    QList<WenziPizhuStruct> textHistory;
    bool textsCleared = false;
    int textEditIndex = -1;  // the annotation whose text box is open; -1 none

protected:
    void paintEvent(QPaintEvent* event) override;
};

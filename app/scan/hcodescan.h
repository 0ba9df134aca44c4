// The code viewfinder over the scan view: everything outside a centred
// frame is dimmed. It only paints; its creator shows and releases it.
#pragma once

#include <QRect>
#include <QWidget>

class HCodeScan : public QWidget {
    Q_OBJECT

public:
    HCodeScan(QWidget* parent, QRect area);

    QWidget* frame() const { return widget; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* widget;  // the clear frame in the middle
};

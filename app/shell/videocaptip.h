// The notice that a recording's resolution is above what the recorder
// takes: a panel centred over the dimmed parent; OK hides it. The recording
// tool shows it and releases it.
#pragma once

#include <QWidget>

namespace Ui {
class VideoCapTip;
}

class VideoCapTip : public QWidget {
    Q_OBJECT

public:
    explicit VideoCapTip(QWidget* parent);
    ~VideoCapTip() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void styleWidgets();

    Ui::VideoCapTip* ui;
};

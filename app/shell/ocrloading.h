// The wait overlay while text recognition runs: a small white tile playing
// the loading animation. Its callers place it and release it when the job
// reports back.
#pragma once

#include <QWidget>

class QMovie;

namespace Ui {
class OCRLoading;
}

class OCRLoading : public QWidget {
    Q_OBJECT

public:
    explicit OCRLoading(QWidget* parent);
    ~OCRLoading() override;

    QMovie* movie() const { return movie_; }

private:
    Ui::OCRLoading* ui;
    QMovie* movie_;
};

// Places a small top-level overlay (the loading tile) over the middle of a
// widget's window and shows it.
inline void showCentredOver(QWidget* overlay, const QWidget* over)
{
    const QRect area = over->window()->geometry();
    overlay->move(area.center() - QPoint(overlay->width() / 2, overlay->height() / 2));
    overlay->show();
}

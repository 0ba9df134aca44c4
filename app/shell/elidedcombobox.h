// A combo box that shows a choice too long for it with an ellipsis at the
// end ("Liberation S…"), never cut off in the middle of a letter.
#pragma once

#include <QComboBox>

class ElidedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ElidedComboBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

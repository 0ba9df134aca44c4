// The quit question: a dimmed overlay over the whole main window with a
// centred panel. It only reports the answer; the main window releases it.
#pragma once

#include <QDialog>

class QWidget;

namespace Ui {
class CloseDialogClass;
}

// The backdrop every dimming overlay shares: the whole widget in half-
// transparent black; the children paint themselves.
void paintDimmedBackdrop(QWidget* widget);

class CloseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CloseDialog(QWidget* parent = nullptr);
    ~CloseDialog() override;

signals:
    void isClose(bool quit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void styleWidgets();

    Ui::CloseDialogClass* ui;
};

// The quit question: a dimmed overlay over the whole main window with a
// centred panel. It only reports the answer; the main window releases it.
#pragma once

#include <QDialog>
#include <QPixmap>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace Ui {
class CloseDialogClass;
}

// The backdrop every dimming overlay shares: the whole widget in half-
// transparent black; the children paint themselves.
void paintDimmedBackdrop(QWidget* widget);
// The same over a picture of what lies behind, for overlays that are windows
// of their own: without a compositor a translucent window shows black.
void paintDimmedBackdrop(QWidget* widget, const QPixmap& behind);
// Makes the dialog such an overlay: a frameless, see-through tool window
// the size of the main window's area, over its parent, taking all input.
void makeDimmedOverlay(QDialog* dialog);

// The look the overlay dialogs share: a light rounded panel, a title band
// in the accent colour with the bold font, and white buttons that show a
// blue ring under the pointer.
void styleOverlayPanel(QWidget* panel);
void styleOverlayTitle(QLabel* title);
void styleOverlayButton(QPushButton* button);

class CloseDialog : public QDialog {
    Q_OBJECT

public:
    explicit CloseDialog(QWidget* parent = nullptr);
    ~CloseDialog() override;

signals:
    void isClose(bool quit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void styleWidgets();

    QPixmap behind_;  // the main window as it was when the question came up

    Ui::CloseDialogClass* ui;
};

// The pen palette: seven shape buttons, five width buttons and a colour
// button with the chosen colour's bar. It writes the pen globals (penType,
// penWidthIndex) and reports each choice; the main window applies them to
// the current pen canvas.
#pragma once

#include <QColor>
#include <QDialog>
#include <QList>

#include "annotationrecords.h"

class QLabel;
class QToolButton;

// The icon of a pen shape (1 to 7); the shape cursors use it too. Empty for
// any other value.
QString penShapeIconPath(int type);

namespace Ui {
class HuabiDialogClass;
}

class HuabiDialog : public QDialog {
    Q_OBJECT

public:
    explicit HuabiDialog(QWidget* parent = nullptr);
    ~HuabiDialog() override;

    void setToolHighlight(int type);
    void setWidthHighlight(int index);
    void showTip(int x, int y, const QString& text);

    Ui::HuabiDialogClass* ui;
    QLabel* tipLabel = nullptr;

signals:
    void huabi_signals_yanse(int unused);
    void huabi_signals_type(PmDrawType type);
    void huabi_signals_width(int index);
    void huabi_signals_color(QColor color);

public slots:
    // Shows penColorIndex on the colour bar and reports it as the pen colour.
    void setButtonColor();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void chooseShape(int type);
    void chooseWidth(int index);
    QString tipText(QObject* button) const;

    QList<QToolButton*> shapeButtons;  // by shape 1..7
    QList<QToolButton*> widthButtons;  // by width 1..5
};

// The pop-up of colour swatches behind the colour buttons of the pen palette
// and the text style bar. Its mode says which palette index a chosen swatch
// is stored into; the opener reads that index when yanse_change arrives.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QToolButton;

namespace Ui {
class YanseDialogClass;
}

class YanseDialog : public QDialog {
    Q_OBJECT

public:
    // What a chosen swatch sets. Openers pass these numbers.
    enum Mode {
        TextColour = 0,        // textStyle.textColorIndex
        BackgroundColour = 1,  // textStyle.backgroundColorIndex, "no colour" offered
        PenColour = 2,         // penColorIndex
    };

    YanseDialog(QWidget* parent, int mode);
    ~YanseDialog() override;

    // Stores index (0 to 14) where the mode says, outlines its swatch,
    // emits yanse_change and hides the pop-up.
    void selectColor(int index);

    Ui::YanseDialogClass* ui;
    int mode = 0;
    QList<QToolButton*> swatches;  // color_0 .. color_14
    QStringList swatchColors;

signals:
    void yanse_change();

private:
    int storedIndex() const;
    void storeIndex(int index);
    void applyRoundedMask();
};

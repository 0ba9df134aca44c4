/*
 * Offers colour swatches and stores the chosen palette index where the mode says. The constructor
 * fills two parallel lists, buttons and colour names, connects each click to selectColor and
 * preselects the stored index through that same method. selectColor stores first and emits
 * afterwards, so a listener reads the new index. An unknown mode reads as -1 and stores nothing.
 */
#include "yansedialog.h"
#include "toolmode.h"

#include <QBitmap>
#include <QPainter>

#include "appcontext.h"
#include "palette.h"
#include "ui_yansedialog.h"

YanseDialog::YanseDialog(QWidget* parent, int mode) : QDialog(parent), ui(new Ui::YanseDialogClass), mode(mode)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The narrow pop-up leaves the "no colour" swatch outside.
    setFixedWidth(mode == BackgroundColour ? 368 : 312);
    // Must follow setFixedWidth, since the mask is cut to the size the dialog has at this moment.
    applyRoundedMask();
    setStyleSheet(
        "QDialog#YanseDialogClass{background-color:#EFEFEF;}"
        "QToolButton{border:2px solid #FFF;border-radius:20px;}");
    ui->color_0->setIcon(QIcon(":/static/wubeijing.png"));
    ui->color_0->setIconSize(QSize(32, 32));

    // A button's position here is its palette index, and swatchColors is read at the same
    // positions, so the two lists must stay in step.
    swatches = {ui->color_0,  ui->color_1,  ui->color_2,  ui->color_3,  ui->color_4,
                ui->color_5,  ui->color_6,  ui->color_7,  ui->color_8,  ui->color_9,
                ui->color_10, ui->color_11, ui->color_12, ui->color_13, ui->color_14};
    // The palette's names, except that "no colour" shows as a white swatch.
    swatchColors << "#FFFFFF";
    for (int i = 1; i < kPaletteSize; ++i)
        swatchColors << QString::fromLatin1(YansePalette[i]);
    for (int i = 0; i < swatches.size(); ++i) {
        swatches[i]->setStyleSheet(QStringLiteral("background-color:%1").arg(swatchColors[i]));
        connect(swatches[i], &QToolButton::clicked, this, [this, i] { selectColor(i); });
    }

    const int current = storedIndex();
    // No opener can have connected to the object yet, so the yanse_change emitted here goes
    // unheard.
    if (current >= 0)
        selectColor(current);
}

YanseDialog::~YanseDialog()
{
    delete ui;
}

void YanseDialog::applyRoundedMask()
{
    QBitmap mask(size());
    // Clearing sets every pixel to color0, which a mask hides; only the rounded rectangle painted
    // in color1 stays visible.
    mask.clear();
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(QPoint(0, 0), size()), 8, 8, Qt::AbsoluteSize);
    painter.end();
    setMask(mask);
}

int YanseDialog::storedIndex() const
{
    const TextStyle& style = AppContext::instance()->textStyle;
    switch (mode) {
        case TextColour:
            return style.textColorIndex;
        case BackgroundColour:
            return style.backgroundColorIndex;
        case PenColour:
            return annotation().penColorIndex();
        default:
            return -1;
    }
}

void YanseDialog::storeIndex(int index)
{
    TextStyle& style = AppContext::instance()->textStyle;
    if (mode == TextColour) {
        style.textColorIndex = index;
        style.textColorChosen = true;
    } else if (mode == BackgroundColour)
        style.backgroundColorIndex = index;
    else if (mode == PenColour)
        annotation().setPenColorIndex(index);
}

void YanseDialog::selectColor(int index)
{
    if (index < 0 || index >= swatches.size())
        return;
    storeIndex(index);
    // Resets all the swatches first, so that the previous choice loses its outline.
    for (int i = 0; i < swatches.size(); ++i)
        swatches[i]->setStyleSheet(QStringLiteral("background-color:%1").arg(swatchColors[i]));
    swatches[index]->setStyleSheet(
        QStringLiteral("background-color:%1;border:2px solid #000;").arg(swatchColors[index]));
    // Directly connected receivers run before the pop-up closes.
    emit yanse_change();
    close();
}

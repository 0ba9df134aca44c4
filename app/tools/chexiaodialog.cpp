/*
 * Shows a frameless strip of three buttons for undo, redo and clear, and passes their clicks on
 * through the sendClick members. The buttons' look comes from flags handed in by the caller, since
 * no history is kept here; showLook draws it, and the setButtonState methods add the enabling. One
 * tip label serves all three buttons, driven by hover events that the dialog filters.
 */
#include "chexiaodialog.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "appcontext.h"
#include "hovertip.h"
#include "ui_chexiaodialog.h"
#include "windowshape.h"

namespace {

// Ends with a semicolon because clearStyle appends further properties to it.
const char kClearStyle[] =
    "background-color:#BFFFFFFF;border:none;border-top-right-radius:8px;border-bottom-right-radius:8px;";

QIcon stateIcon(const char* name, bool on)
{
    // The digit picks the picture: "clear" switched on gives clear2.png, switched off clear1.png.
    return QIcon(QStringLiteral(":/static/chexiao/%1%2.png").arg(QLatin1String(name)).arg(on ? 2 : 1));
}

QString clearStyle(bool on, bool normalWeight)
{
    // A weight in the style sheet overrides the widget's font, so without the 400 the weight of
    // the font set in the constructor applies.
    return QLatin1String(kClearStyle) + (normalWeight ? "font-weight:400;" : "") +
           (on ? "color:#FF3900;" : "color:#ABABAB;");
}

}  // namespace

ChexiaoDialog::ChexiaoDialog(QWidget* parent) : QDialog(parent), ui(new Ui::ChexiaoDialogClass)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);

    ui->chexiao->setGeometry(0, 0, 56, 56);
    ui->chexiao->setStyleSheet(
        "background-color:#BFFFFFFF;border:none;border-top-left-radius:8px;border-bottom-left-radius:8px");
    ui->jiange1->setGeometry(56, 0, 1, 56);
    ui->jiange1->setStyleSheet("background-color:#787878;");
    ui->huifu->setGeometry(56, 0, 56, 56);
    ui->huifu->setStyleSheet("background-color:#BFFFFFFF;border:none;");
    ui->jiange2->setGeometry(112, 0, 1, 56);
    ui->jiange2->setStyleSheet("background-color:#787878;");
    ui->qingkong->setGeometry(112, 0, 124, 56);
    ui->qingkong->setText(" " + tr("Clear All"));
    ui->qingkong->setFont(AppContext::instance()->fontMedium16);
    for (QPushButton* button : {ui->chexiao, ui->huifu, ui->qingkong})
        button->setIconSize(QSize(24, 24));
    showLook(false, false, false, true);

    connect(ui->chexiao, &QPushButton::clicked, this, &ChexiaoDialog::sendClickChexiao);
    connect(ui->huifu, &QPushButton::clicked, this, &ChexiaoDialog::sendClickHuifu);
    connect(ui->qingkong, &QPushButton::clicked, this, &ChexiaoDialog::sendClickQingkong);

    tipLabel = createHoverTip();
    for (QPushButton* button : {ui->chexiao, ui->huifu, ui->qingkong}) {
        // Without this attribute a button may get no HoverEnter or HoverLeave, and eventFilter
        // would have nothing to act on.
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
    }
}

ChexiaoDialog::~ChexiaoDialog()
{
    // The label was created without being given this dialog as parent, so it is released by hand.
    // Deleting ui frees only the struct of pointers; the widgets go with the dialog as its
    // children.
    releaseHoverTip(tipLabel);
    delete ui;
}

// Changes icons and the clear button's style only; enabling is left to the callers.
void ChexiaoDialog::showLook(bool undo, bool redo, bool clear, bool clearNormalWeight)
{
    ui->chexiao->setIcon(stateIcon("chexiao", undo));
    ui->huifu->setIcon(stateIcon("huifu", redo));
    ui->qingkong->setIcon(stateIcon("clear", clear));
    ui->qingkong->setStyleSheet(clearStyle(clear, clearNormalWeight));
}

// The flags choose the look, not the enabling: undo and clear accept clicks even when drawn as
// off.
void ChexiaoDialog::setButtonState(bool undo, bool redo, bool clear)
{
    showLook(undo, redo, clear, false);
    // A preset may have disabled them on a page switch; the real state
    // arrives here, and a button that looks on must also work.
    ui->chexiao->setEnabled(true);
    ui->qingkong->setEnabled(true);
}

void ChexiaoDialog::setButtonState_none()
{
    showLook(false, false, false, true);
    ui->chexiao->setEnabled(false);
    ui->qingkong->setEnabled(false);
}

void ChexiaoDialog::setButtonState_chexiao()
{
    // The look for entries shown with nothing undone: undo and clear on, redo off.
    showLook(true, false, true, true);
    ui->chexiao->setEnabled(true);
    ui->qingkong->setEnabled(true);
}

bool ChexiaoDialog::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::HoverLeave) {
        tipLabel->hide();
    } else if (event->type() == QEvent::HoverEnter) {
        const int w = ui->chexiao->width();
        if (object == ui->chexiao) {
            const QPoint at = ui->chexiao->mapToGlobal(QPoint(0, 0));
            showHoverTip(tipLabel, at.x(), at.y(), w, tr("Undo"));
        } else if (object == ui->huifu) {
            const QPoint at = ui->huifu->mapToGlobal(QPoint(0, 0));
            showHoverTip(tipLabel, at.x(), at.y(), w, tr("Redo"));
        } else if (object == ui->qingkong) {
            // Shifted so the tip centres over the wider button.
            const QPoint at = ui->qingkong->mapToGlobal(QPoint(0, 0));
            // The tip is placed for a width of 56 and this button is 124 wide, so half the
            // difference, (124 - 56) / 2 = 34, is added.
            showHoverTip(tipLabel, at.x() + 34, at.y(), w, tr("Clear"));
        }
    }
    // The event is passed on after the tip is handled, so the button still gets its own hover
    // drawing.
    return QDialog::eventFilter(object, event);
}

void ChexiaoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // One pixel less in width and height keeps the outline's right and bottom edges inside the
    // window.
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 8, 8);
}

/*
 * Shows an opaque rectangle inside its parent and lets the mouse move or resize it. maskRect, in
 * parent coordinates, is the state that successive drag steps build on; parentRect adds the screen
 * origin that turns it into eight hit zones. A press fixes hitZone through hitTest, moves with the
 * left button held run the step through dragged and apply the result, and the release resets the
 * zone. maskRect and the widget's own size must be up to date before computeZones and
 * placeDecorations read them.
 */
#include "hmask.h"

#include <QDebug>
#include <QIcon>
#include <QMouseEvent>

#include "maskzones.h"
#include "ui_hmask.h"

using namespace maskzones;

namespace {

constexpr int kMark = 36;
constexpr int kCloseOffset = 16;
const char kOpaque[] = "background-color: rgba(0, 0, 0, 255);";
const char kHeld[] = "background-color: rgba(0, 0, 0, 128);";

}  // namespace

HMask::HMask(QWidget* parent) : QWidget(parent), ui(new Ui::HMask)
{
    ui->setupUi(this);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    resize(600, 300);
    move((parent->width() - 600) / 2, (parent->height() - 300) / 2);
    // The sheet has no selector, so it reaches the children too; the close button and the marks
    // set their own backgrounds, which win over it.
    setStyleSheet(QString::fromLatin1(kOpaque));

    ui->btn_close->setStyleSheet(
        QStringLiteral("background-color:#EFEFEF;color:red;border:1px solid #EFEFEF;border-radius:18px"));
    ui->btn_close->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    connect(ui->btn_close, &QToolButton::clicked, this, &QWidget::close);
    for (QLabel* mark : {ui->label1, ui->label2, ui->label3, ui->label4})
        mark->setStyleSheet(QStringLiteral("background-color:red;color:red;"));
    placeDecorations();

    maskRect = geometry();
    parentRect = parent->geometry();
    // The parent's size is read once, here, and stays the limit for later drags.
    parentWidth = parent->width();
    parentHeight = parent->height();
    computeZones();
    qDebug() << "curtain:" << maskRect << parentRect;
}

HMask::~HMask()
{
    delete ui;
}

// Works from the current width and height, so it has to run after every resize. At 600 x 300 the
// right marks start at x 564 and the lower ones at y 264.
void HMask::placeDecorations()
{
    ui->label1->move(0, 0);
    ui->label2->move(width() - kMark, 0);
    ui->label3->move(width() - kMark, height() - kMark);
    ui->label4->move(0, height() - kMark);
    ui->btn_close->move(ui->label2->x(), ui->label2->y() + kCloseOffset);
    ui->btn_close->raise();
}

// Zones in screen coordinates. The window's screen position is taken anew
// each time: the frameless window may have been dragged since the curtain
// was built.
void HMask::computeZones()
{
    if (QWidget* window = parentWidget())
        parentRect.moveTopLeft(window->mapToGlobal(QPoint(0, 0)));
    const int px = parentRect.x(), py = parentRect.y();
    const int l = maskRect.left(), t = maskRect.top(), r = maskRect.right(), b = maskRect.bottom();
    // The order gives the zone numbers: left, top, right, bottom are 1 to 4, then the corners
    // clockwise from the top left are 5 to 8. movesLeftEdge and its siblings are asked with these
    // numbers, so reordering the list would make a handle pull the wrong edge.
    zoneRects = {
        QRect(px + l, py + t + kMark, kMark, (b - t) - 2 * kMark),
        QRect(px + l + kMark, py + t, (r - l) - 2 * kMark, kMark),
        QRect(px + r - kMark, py + t + kMark, kMark, (b - t) - 2 * kMark),
        QRect(px + l + kMark, py + b - kMark, (r - l) - 2 * kMark, kMark),
        QRect(px + l, py + t, kMark, kMark),
        QRect(px + r - kMark, py + t, kMark, kMark),
        QRect(px + r - kMark, py + b - kMark, kMark, kMark),
        QRect(px + l, py + b - kMark, kMark, kMark),
    };
}

int HMask::zoneAt(QPoint globalPos)
{
    computeZones();
    for (int k = 0; k < zoneRects.size(); ++k) {
        if (zoneRects.at(k).contains(globalPos))
            return k + 1;
    }
    return kMove;
}

void HMask::hitTest(QPoint globalPos)
{
    hitZone = zoneAt(globalPos);
    hoverCursor.setShape(cursorShape(hitZone));
    setCursor(hoverCursor);
}

// Works on a copy and touches no member; the caller stores and applies the result. A corner zone
// passes through two of the edge blocks below, one for each direction.
QRect HMask::dragged(QRect rect, int zone, QPoint delta, const Limits& limits)
{
    const int dx = delta.x(), dy = delta.y();
    if (zone == kMove) {
        int x = qMax(rect.x() + dx, 0);
        int y = qMax(rect.y() + dy, 0);
        if (x + rect.width() >= limits.parentWidth)
            x = limits.parentWidth - rect.width();
        if (y + rect.height() >= limits.parentHeight)
            y = limits.parentHeight - rect.height();
        rect.moveTo(x, y);
        return rect;
    }
    if (movesLeftEdge(zone)) {
        int left = qMax(rect.left() + dx, 0);
        // The opposite edge stays put and stops the moving one. With left 100, right 699 and a
        // step of 500, left would be 600; 600 + 128 is past 699, so it becomes 571.
        if (left + limits.minWidth > rect.right())
            left = rect.right() - limits.minWidth;
        rect.setLeft(left);
    }
    if (movesTopEdge(zone)) {
        int top = qMax(rect.top() + dy, 0);
        if (top + limits.minHeight > rect.bottom())
            top = rect.bottom() - limits.minHeight;
        rect.setTop(top);
    }
    if (movesRightEdge(zone)) {
        int right = rect.right() + dx;
        if (right - rect.left() < limits.minWidth)
            right = rect.left() + limits.minWidth;
        rect.setRight(qMin(right, limits.parentWidth));
    }
    if (movesBottomEdge(zone)) {
        int bottom = rect.bottom() + dy;
        if (bottom - rect.top() < limits.minHeight)
            bottom = rect.top() + limits.minHeight;
        rect.setBottom(qMin(bottom, limits.parentHeight));
    }
    return rect;
}

void HMask::mousePressEvent(QMouseEvent* event)
{
    lastPos = event->globalPos();
    hitTest(lastPos);
    setStyleSheet(QString::fromLatin1(kHeld));
}

void HMask::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        hitTest(event->globalPos());
        return;
    }
    currentPos = event->globalPos();
    // The zone is still the one chosen at the press, so a resize goes on even when the pointer
    // slips off the handle.
    maskRect = dragged(maskRect, hitZone, currentPos - lastPos, {parentWidth, parentHeight, minWidth, minHeight});
    setGeometry(maskRect);
    // What a limit held back is dropped, not saved up for the way back.
    lastPos = currentPos;
    computeZones();
    placeDecorations();
}

void HMask::mouseReleaseEvent(QMouseEvent*)
{
    hitZone = kMove;
    setStyleSheet(QString::fromLatin1(kOpaque));
}

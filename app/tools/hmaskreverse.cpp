/*
 * Covers its parent with four shaded panels that leave a framed opening, which the mouse moves or
 * resizes. No member stores the opening: the positions of the top-left and bottom-right handles
 * are the state, read by corners and written by layOut. A drag step goes from corners through
 * dragged to layOut, which places every child again, and computeZones then takes the new handle
 * rectangles. A press picks the zone and shades the panels lighter until the release.
 */
#include "hmaskreverse.h"

#include <QIcon>
#include <QMouseEvent>

#include "maskzones.h"
#include "ui_hmaskreverse.h"

using namespace maskzones;

namespace {

constexpr int kHandle = 36;
// The window is at least 128 pixels wide and high: the corner handles'
// top-left corners stay 92 apart.
constexpr int kMinSpan = 92;

}  // namespace

HMaskReverse::HMaskReverse(QWidget* parent) : QWidget(parent), ui(new Ui::HMaskReverse)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    parentWidth = parent->width();
    parentHeight = parent->height();
    // Placed at the parent's origin, so child positions here equal parent coordinates.
    // computeZones relies on that when it shifts the handles by the parent's screen position
    // alone.
    setGeometry(0, 0, parentWidth, parentHeight);

    ui->btn_close->setStyleSheet(
        QStringLiteral("background-color:#EFEFEF;color:red;border:1px solid #EFEFEF;border-radius:18px"));
    ui->btn_close->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    connect(ui->btn_close, &QToolButton::clicked, this, [this] { emit s_close(1); });

    // Qt reads eight hex digits as alpha first: 80 makes the same colour about half transparent,
    // so the page shows through during a drag.
    pressedStyle = QStringLiteral("background-color:#80231F20;");
    releasedStyle = QStringLiteral("background-color:#231F20;");
    panels = {ui->widget_left, ui->widget_top, ui->widget_right, ui->widget_bottom};
    edgeHandles = {ui->label_left, ui->label_top, ui->label_right, ui->label_bottom};
    cornerHandles = {ui->label_leftTop, ui->label_rightTop, ui->label_rightBottom, ui->label_leftBottom};
    for (QWidget* panel : panels)
        panel->setAttribute(Qt::WA_StyledBackground);
    setShade(releasedStyle);
    for (QLabel* corner : cornerHandles)
        corner->setStyleSheet(QStringLiteral("background-color:red;"));

    parentRect = parent->geometry();
    const int x0 = (parentWidth - 600) / 2;
    const int y0 = (parentHeight - 300) / 2;
    // The second corner is the handle's own top-left, hence the 36 taken off. In a 1920 x 1080
    // parent this gives (660, 390) and (1224, 654). layOut needs the widget's full size, set
    // above, and computeZones needs the handles that layOut places.
    layOut({x0, y0, x0 + 600 - kHandle, y0 + 300 - kHandle});
    computeZones();
}

HMaskReverse::~HMaskReverse()
{
    delete ui;
}

// Panels and edge handles share one shade, so the edges blend into the dark area; the corner
// handles keep their red.
void HMaskReverse::setShade(const QString& style)
{
    for (QWidget* panel : panels)
        panel->setStyleSheet(style);
    for (QLabel* edge : edgeHandles)
        edge->setStyleSheet(style);
}

HMaskReverse::Corners HMaskReverse::corners() const
{
    return {ui->label_leftTop->x(), ui->label_leftTop->y(), ui->label_rightBottom->x(), ui->label_rightBottom->y()};
}

QRect HMaskReverse::windowRect() const
{
    const Corners c = corners();
    // A QRect built from two points includes both, hence the minus 1: x from 660 to 1259 is 600
    // wide.
    return QRect(QPoint(c.x1, c.y1), QPoint(c.x2 + kHandle - 1, c.y2 + kHandle - 1));
}

// Every child follows from the two corners.
void HMaskReverse::layOut(Corners c)
{
    const int w = width(), h = height();
    // innerW and innerH are the edge handles' lengths between the corners, spanH the full height
    // with handles. From (660, 390) and (1224, 654) they are 528, 228 and 300.
    const int innerW = c.x2 - c.x1 - kHandle;
    const int innerH = c.y2 - c.y1 - kHandle;
    const int spanH = c.y2 - c.y1 + kHandle;
    ui->label_leftTop->setGeometry(c.x1, c.y1, kHandle, kHandle);
    ui->label_rightTop->setGeometry(c.x2, c.y1, kHandle, kHandle);
    ui->label_rightBottom->setGeometry(c.x2, c.y2, kHandle, kHandle);
    ui->label_leftBottom->setGeometry(c.x1, c.y2, kHandle, kHandle);
    ui->label_left->setGeometry(c.x1, c.y1 + kHandle, kHandle, innerH);
    ui->label_right->setGeometry(c.x2, c.y1 + kHandle, kHandle, innerH);
    ui->label_top->setGeometry(c.x1 + kHandle, c.y1, innerW, kHandle);
    ui->label_bottom->setGeometry(c.x1 + kHandle, c.y2, innerW, kHandle);
    ui->btn_close->setGeometry(c.x1 + kHandle, c.y1, kHandle, kHandle);
    // The button lies on the top edge handle and must stay above it to receive clicks.
    ui->btn_close->raise();
    // The top and bottom panels take the full width, the side panels only the height of the frame,
    // so the four meet without overlapping; an overlap would show darker while they are half
    // transparent.
    ui->widget_top->setGeometry(0, 0, w, c.y1);
    ui->widget_left->setGeometry(0, c.y1, c.x1, spanH);
    ui->widget_right->setGeometry(c.x2 + kHandle, c.y1, w - (c.x2 + kHandle), spanH);
    ui->widget_bottom->setGeometry(0, c.y2 + kHandle, w, h - (c.y2 + kHandle));
}

// The handles' rectangles in screen coordinates, from the window's screen
// position as it is now: the frameless window may have moved since.
void HMaskReverse::computeZones()
{
    if (QWidget* window = parentWidget())
        parentRect.moveTopLeft(window->mapToGlobal(QPoint(0, 0)));
    const QPoint origin = parentRect.topLeft();
    zoneRects.clear();
    // The place in this list plus one is the zone number that cursorShape and dragged receive:
    // edges first, then corners clockwise from the top left. Keep the order.
    for (QLabel* handle : {ui->label_left, ui->label_top, ui->label_right, ui->label_bottom, ui->label_leftTop,
                           ui->label_rightTop, ui->label_rightBottom, ui->label_leftBottom})
        zoneRects << handle->geometry().translated(origin);
}

void HMaskReverse::hitTest(QPoint globalPos)
{
    computeZones();
    hitZone = kMove;
    for (int k = 0; k < zoneRects.size(); ++k) {
        if (zoneRects.at(k).contains(globalPos)) {
            hitZone = k + 1;
            break;
        }
    }
    hoverCursor.setShape(cursorShape(hitZone));
    setCursor(hoverCursor);
}

// Changes only the copy it is given. A move shifts both corners by the same cut-down step, so the
// size is kept; a resize moves one side and leaves the other.
HMaskReverse::Corners HMaskReverse::dragged(Corners c, int zone, QPoint delta, QSize parent)
{
    const int dx = delta.x(), dy = delta.y();
    const int w = parent.width(), h = parent.height();
    if (zone == kMove) {
        int mx = dx, my = dy;
        if (c.x1 + mx < 0)
            mx = -c.x1;
        // With x2 1224, a step of 700 and a width of 1920, the right side would reach 1960, so the
        // step is cut to 660 and x2 ends at 1884.
        if (c.x2 + mx + kHandle > w)
            mx = w - c.x2 - kHandle;
        if (c.y1 + my < 0)
            my = -c.y1;
        if (c.y2 + my + kHandle > h)
            my = h - c.y2 - kHandle;
        return {c.x1 + mx, c.y1 + my, c.x2 + mx, c.y2 + my};
    }
    if (movesLeftEdge(zone)) {
        const int x1 = c.x1 + dx;
        // With x2 1224 the left handle can go no further right than 1132.
        c.x1 = x1 <= 0 ? 0 : qMin(x1, c.x2 - kMinSpan);
    }
    if (movesRightEdge(zone)) {
        const int x2 = c.x2 + dx;
        c.x2 = x2 <= c.x1 + kMinSpan ? c.x1 + kMinSpan : qMin(x2, w - kHandle);
    }
    if (movesTopEdge(zone)) {
        const int y1 = c.y1 + dy;
        c.y1 = y1 <= 0 ? 0 : qMin(y1, c.y2 - kMinSpan);
    }
    if (movesBottomEdge(zone)) {
        const int y2 = c.y2 + dy;
        c.y2 = y2 <= c.y1 + kMinSpan ? c.y1 + kMinSpan : qMin(y2, h - kHandle);
    }
    return c;
}

void HMaskReverse::mousePressEvent(QMouseEvent* event)
{
    lastPos = event->globalPos();
    hitTest(lastPos);
    setShade(pressedStyle);
}

void HMaskReverse::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        hitTest(event->globalPos());
        return;
    }
    currentPos = event->globalPos();
    layOut(dragged(corners(), hitZone, currentPos - lastPos, QSize(parentWidth, parentHeight)));
    // What a limit held back is dropped, not saved up for the way back.
    lastPos = currentPos;
    computeZones();
}

void HMaskReverse::mouseReleaseEvent(QMouseEvent*)
{
    hitZone = kMove;
    // The cursor shows the move shape until the next hit test picks one for the place under the
    // pointer.
    hoverCursor.setShape(Qt::SizeAllCursor);
    setCursor(hoverCursor);
    setShade(releasedStyle);
}

#include "pizhuwidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "annotationrecords.h"

namespace {

bool usesPoints(PmDrawType type)
{
    return type == DrawPen || type == DrawRubber;
}

// Qt's rectangle from two corners, both included.
QRect cornerRect(const HuabiPizhuStruct& s)
{
    return QRect(s.startPoint, s.endPoint);
}

void drawPolyline(QPainter& p, const QList<QPoint>& points)
{
    for (int i = 1; i < points.size(); ++i)
        p.drawLine(points.at(i - 1), points.at(i));
}

// The corner shapes (types 3 to 7), drawn with whatever pen and brush the
// painter holds; fill colour for the solid rectangle.
void drawCornerShape(QPainter& p, PmDrawType type, const HuabiPizhuStruct& s, const QColor& fill)
{
    switch (type) {
        case DrawSolidCircle:
        case DrawHollowCircle:
            p.drawEllipse(cornerRect(s));
            break;
        case DrawSolidRect:
            p.fillRect(cornerRect(s), fill);
            break;
        case DrawHollowRect:
            p.drawRect(cornerRect(s));
            break;
        case DrawLine:
            p.drawLine(s.startPoint, s.endPoint);
            break;
        default:
            break;
    }
}

QPixmap transparentPixmap(const QSize& size)
{
    QPixmap pixmap(size.isEmpty() ? QSize(1, 1) : size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The pixels a stroke may cover: its points or corners, widened by half the
// pen and a little for the round caps.
QRect strokeArea(const HuabiPizhuStruct& s)
{
    QRect area;
    if (usesPoints(s.type)) {
        for (const QPoint& point : s.points)
            area |= QRect(point, QSize(1, 1));
    } else {
        area = cornerRect(s).normalized() | QRect(s.startPoint, QSize(1, 1));
    }
    const int margin = s.width / 2 + 2;
    return area.isNull() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

void clearAll(QPainter& p, const QRect& area)
{
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(area, Qt::transparent);
}

}  // namespace

QPen pizhuStrokePen(int width, const QColor& color)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

PizhuWidget::PizhuWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    canvasPixmap = transparentPixmap(size());
    livePixmap = canvasPixmap.copy();
}

void PizhuWidget::setType(PmDrawType type)
{
    drawType = type;
}

void PizhuWidget::setWidth(int pixels)
{
    strokeWidth = pixels;
}

void PizhuWidget::setColor(QColor color)
{
    strokeColor = color;
}

void PizhuWidget::drawPress(int x, int y)
{
    if (drawType == DrawNone)
        return;
    currentStroke.type = drawType;
    currentStroke.width = strokeWidth;
    currentStroke.color = strokeColor;
    if (usesPoints(drawType)) {
        currentStroke.points.append(QPoint(x, y));
    } else {
        currentStroke.startPoint = QPoint(x, y);
        currentStroke.endPoint = QPoint(x, y);
    }
}

void PizhuWidget::extendCurrentStroke(int x, int y)
{
    if (usesPoints(currentStroke.type))
        currentStroke.points.append(QPoint(x, y));
    else
        currentStroke.endPoint = QPoint(x, y);
}

void PizhuWidget::drawMove(int x, int y)
{
    if (drawType != DrawNone)
        extendCurrentStroke(x, y);
    update();
}

void PizhuWidget::drawRelease(int x, int y)
{
    if (drawType != DrawNone) {
        extendCurrentStroke(x, y);
        historyAdd(strokes, strokeHistory, strokesCleared, currentStroke);
        currentStroke.points.clear();
        currentStroke.startPoint = QPoint(0, 0);
        currentStroke.endPoint = QPoint(0, 0);
    }
    update();
}

void PizhuWidget::qingkong()
{
    if (strokes.isEmpty())
        return;
    historyClear(strokes, strokeHistory, strokesCleared);
    update();
}

void PizhuWidget::chexiao()
{
    historyUndo(strokes, strokeHistory, strokesCleared);
    update();
}

void PizhuWidget::huifu()
{
    if (strokesCleared)
        return;
    historyRedo(strokes, strokeHistory, strokesCleared);
    update();
}

bool PizhuWidget::canUndo() const
{
    return historyAvailability(strokes, strokeHistory, strokesCleared).canUndo;
}

bool PizhuWidget::canRedo() const
{
    return historyAvailability(strokes, strokeHistory, strokesCleared).canRedo;
}

bool PizhuWidget::canClear() const
{
    return historyAvailability(strokes, strokeHistory, strokesCleared).canClear;
}

bool PizhuWidget::isEmpty() const
{
    return strokes.isEmpty();
}

void PizhuWidget::mousePressEvent(QMouseEvent* event)
{
    drawPress(event->pos().x(), event->pos().y());
}

void PizhuWidget::mouseReleaseEvent(QMouseEvent* event)
{
    drawRelease(event->pos().x(), event->pos().y());
}

void PizhuWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton)
        drawMove(event->pos().x(), event->pos().y());
}

void PizhuWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    canvasPixmap = transparentPixmap(size());
    livePixmap = canvasPixmap.copy();
}

// Every finished stroke, oldest first; a rubber stroke clears what lies
// under it of the strokes before it.
void PizhuWidget::replayStrokes(QPainter& canvas)
{
    for (const HuabiPizhuStruct& s : qAsConst(strokes)) {
        canvas.setCompositionMode(s.type == DrawRubber ? QPainter::CompositionMode_Clear
                                                       : QPainter::CompositionMode_SourceOver);
        if (s.type == DrawSolidCircle) {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(QBrush(s.color, Qt::SolidPattern));
        } else {
            canvas.setPen(pizhuStrokePen(s.width, s.color));
            canvas.setBrush(Qt::NoBrush);
        }
        if (usesPoints(s.type))
            drawPolyline(canvas, s.points);
        else
            drawCornerShape(canvas, s.type, s, s.color);
    }
}

// The stroke being dragged: on the live layer, and for the rubber also on the
// finished strokes, so it erases while it moves.
void PizhuWidget::drawLiveStroke(QPainter& canvas, QPainter& live)
{
    const QPen pen = pizhuStrokePen(strokeWidth, strokeColor);
    if (drawType == DrawRubber) {
        canvas.setCompositionMode(QPainter::CompositionMode_Clear);
        live.setCompositionMode(QPainter::CompositionMode_Clear);
    } else {
        live.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (drawType == DrawSolidCircle) {
        live.setPen(Qt::NoPen);
        live.setBrush(QBrush(currentStroke.color, Qt::SolidPattern));
    } else {
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        live.setPen(pen);
        live.setBrush(Qt::NoBrush);
    }
    if (drawType == DrawPen) {
        drawPolyline(live, currentStroke.points);
    } else if (drawType == DrawRubber) {
        drawPolyline(canvas, currentStroke.points);
        drawPolyline(live, currentStroke.points);
    } else {
        drawCornerShape(live, drawType, currentStroke, currentStroke.color);
    }
}

// The layers are repainted at every frame of the live picture under them,
// so only the area that holds ink is cleared, replayed and put on the
// screen; with no ink nothing is painted at all. Pixels outside it may keep
// old ink (an undone stroke), but they are cleared before they are shown.
void PizhuWidget::paintEvent(QPaintEvent*)
{
    const QRect ink = inkArea() & canvasPixmap.rect();
    if (ink.isEmpty())
        return;
    {
        QPainter canvas(&canvasPixmap);
        clearAll(canvas, ink);
        replayStrokes(canvas);

        QPainter live(&livePixmap);
        clearAll(live, ink);
        drawLiveStroke(canvas, live);
    }
    QPainter screen(this);
    screen.drawPixmap(ink.topLeft(), canvasPixmap, ink);
    screen.drawPixmap(ink.topLeft(), livePixmap, ink);
}

// Every finished stroke and the one being dragged.
QRect PizhuWidget::inkArea() const
{
    QRect area;
    for (const HuabiPizhuStruct& s : strokes)
        area |= strokeArea(s);
    HuabiPizhuStruct dragged = currentStroke;
    dragged.type = drawType;
    dragged.width = strokeWidth;
    if (drawType != DrawNone &&
        (!currentStroke.points.isEmpty() || currentStroke.startPoint != currentStroke.endPoint ||
         currentStroke.startPoint != QPoint(0, 0)))
        area |= strokeArea(dragged);
    return area;
}

MyDrawDuibiPizhu::MyDrawDuibiPizhu(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MyDrawDuibiPizhu::~MyDrawDuibiPizhu() = default;

void MyDrawDuibiPizhu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The open text box shows the one being edited.
    paintTextAnnotations(painter, texts, textEditIndex);
}

// The baseline: the least a Qt program does to put a full-screen picture on
// the screen. It paints the demo camera's corner markers, so the benchmark
// recognises it by the same rule as the real program's first live frame.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Markers : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(60, 60, 60));
        const int s = height() / 10;
        painter.fillRect(QRect(0, 0, s, s), Qt::red);
        painter.fillRect(QRect(width() - s, 0, s, s), Qt::green);
        painter.fillRect(QRect(0, height() - s, s, s), Qt::blue);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Markers window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    return QApplication::exec();
}

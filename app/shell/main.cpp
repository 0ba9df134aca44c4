#include "logger.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Tavrenix"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(800, 600);
    window.setWindowTitle(QStringLiteral("Tavrenix"));
    window.show();
    LOGI("window shown");
    return app.exec();
}

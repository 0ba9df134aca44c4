// The launcher's only window, never shown: it waits two seconds for the
// program that started it to exit, then installs a staged update and starts
// the main program.
#pragma once

#include <QWidget>

namespace Ui {
class Widget;
}

class Widget : public QWidget {
    Q_OBJECT

public:
    explicit Widget(QWidget* parent = nullptr);
    ~Widget() override;

private:
    void moveStagedFiles();

    Ui::Widget* ui;
};

// The undo, redo and "Clear All" pop-up beside the pen palette or the text
// style bar. It owns no history: it reports clicks, and its owner tells it
// after every change which of the three actions the page allows.
#pragma once

#include <QDialog>

class QLabel;

namespace Ui {
class ChexiaoDialogClass;
}

class ChexiaoDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChexiaoDialog(QWidget* parent = nullptr);
    ~ChexiaoDialog() override;

    // Each button's on or off look. Off is only a look: the buttons stay
    // clickable, and the history rules ignore what is not possible.
    void setButtonState(bool undo, bool redo, bool clear);
    // Presets: all off with undo and clear disabled; undo and clear on.
    void setButtonState_none();
    void setButtonState_chexiao();

    Ui::ChexiaoDialogClass* ui;
    QLabel* tipLabel = nullptr;

signals:
    void sendClickChexiao();
    void sendClickHuifu();
    void sendClickQingkong();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showLook(bool undo, bool redo, bool clear, bool clearNormalWeight);
};

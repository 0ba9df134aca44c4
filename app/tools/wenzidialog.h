// The text tool's style bar: font family, size, bold, italic, underline and
// the two colour buttons. It edits AppContext's textStyle and then reports
// the change, so the main window can restyle the open text box; the colour
// buttons only ask for the colour pop-up, which stores the colour itself.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QToolButton;

namespace Ui {
class WenziDialogClass;
}

// The font list's order: names that begin with a digit go last; each group
// in case-insensitive order.
bool compareFontFamily(const QString& a, const QString& b);
// Each family once, by its plain name (without a foundry tag), in list order.
QStringList plainFontFamilies(const QStringList& families);

class WenziDialog : public QDialog {
    Q_OBJECT

public:
    explicit WenziDialog(QWidget* parent = nullptr);
    ~WenziDialog() override;

    Ui::WenziDialogClass* ui;
    bool boldOn = false;
    bool italicOn = false;
    bool underlineOn = false;
    QString toggleOffStyle;
    QString toggleOnStyle;
    QLabel* tipLabel = nullptr;

signals:
    void drawText_s_font_name();
    void drawText_s_font_size();
    void drawText_s_weight(bool on);
    void drawText_s_italic(bool on);
    void drawText_s_underline(bool on);
    void drawText_s_color(int which);  // 0 text colour, 1 background colour

public slots:
    void setButtonColor();
    // Shows textStyle on every control (an annotation was reopened).
    void changeButtomState();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void buildFontBox();
    void showFontInUse(const QString& family);
    void stepSize(int step);
    bool flipToggle(QToolButton* button, bool& flag);
    void showToggle(QToolButton* button, bool on);
    void showTip(int x, int y, const QString& text);
};

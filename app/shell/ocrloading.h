// The loading overlay shown while recognition runs: a small frameless tool
// window with an animation that blocks nothing. The caller shows it and
// releases it with a deferred delete.
#pragma once

#include <QWidget>

class OCRLoading : public QWidget
{
    Q_OBJECT

public:
    explicit OCRLoading(QWidget* parent = nullptr);
};

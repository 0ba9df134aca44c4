// What the file-name prefix field accepts: text that stays one name inside
// the save folder. Path separators and control characters are refused as
// they are typed or pasted; "." and ".." are refused when the field is left,
// which puts the last accepted prefix back.
#pragma once

#include <QString>
#include <QValidator>

class PrefixValidator : public QValidator {
    Q_OBJECT

public:
    explicit PrefixValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The text fixup restores; the dialog keeps it at the stored prefix.
    void setFallback(const QString& prefix) { fallback_ = prefix; }

private:
    QString fallback_;
};

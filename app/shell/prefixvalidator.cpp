/*
 * Checks the prefix as it is edited: a refused character anywhere blocks the edit, while a lone
 * dot name stays unfinished until fixup swaps in the fallback.
 */
#include "prefixvalidator.h"

namespace {

bool isRefused(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}

bool isDotName(const QString& text)
{
    return text == QLatin1String(".") || text == QLatin1String("..");
}

}  // namespace

PrefixValidator::PrefixValidator(QObject* parent) : QValidator(parent)
{}

QValidator::State PrefixValidator::validate(QString& input, int&) const
{
    for (const QChar c : input) {
        if (isRefused(c))
            return Invalid;
    }
    // "." may still grow into ".notes": allowed while typing, not as the end.
    return isDotName(input) ? Intermediate : Acceptable;
}

void PrefixValidator::fixup(QString& input) const
{
    // Other text is left alone, including an empty prefix, which validate accepts.
    if (isDotName(input))
        input = fallback_;
}

#include "codelink.h"

QUrl openableWebLink(const QString& text)
{
    // Links are offered for texts that begin with "http" as printed; "HTTP://" is shown as text only.
    if (!text.startsWith(QLatin1String("http")))
        return QUrl();
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

// The publisher's web site: the About tab shows its host, and the update
// button opens its update page with the product code and version appended.
#pragma once

#include <QString>

namespace app {

inline const QString PublisherHost = QStringLiteral("www.orvanta.com");
inline const QString UpdatePageBase = QStringLiteral("https://") + PublisherHost + QStringLiteral("/?qq=");

}  // namespace app

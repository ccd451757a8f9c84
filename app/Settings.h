// The publisher's web site: the About tab shows its host (short enough for
// the label's fixed box), and the update button opens its update page with
// the product code and version appended.
#pragma once

#include <QString>

namespace app {

inline const QString PublisherHost = QStringLiteral("orvanta.com");
inline const QString UpdatePageBase = QStringLiteral("https://") + PublisherHost + QStringLiteral("/?qq=");

}  // namespace app

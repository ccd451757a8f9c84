// The values that name the product at run time, and the update page's
// address built from them.
#pragma once

#include <string>
#include <string_view>

namespace design {

// The application's title: the caption of the error box.
inline constexpr std::u16string_view kApplicationTitle = u"Quenderel";

// What the main window's create handler sets; the caption is the title
// followed by the version text.
inline constexpr std::u16string_view kProductCode = u"Morvellan";
inline constexpr std::u16string_view kProductTitle = u"Orvanta";

// The version text, the text of the hidden edit Edit_SoftVer. It has no
// other store: whoever needs it reads it from that control.
inline constexpr std::u16string_view kVersionText = u"1.0.20150410";

// The publisher's web site: the About tab shows its host (short enough for
// the label's fixed box), and the update button opens its update page.
inline constexpr std::u16string_view kPublisherHost = u"orvanta.com";
inline constexpr std::u16string_view kUpdatePageBase = u"https://orvanta.com/?qq=";

// The update page's address: the base, the product code and the version
// text joined as they are, with nothing escaped.
std::u16string UpdateAddress(std::u16string_view ProductCode, std::u16string_view Version);

}  // namespace design

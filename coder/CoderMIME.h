// The Base64 encoder and decoder (RFC 4648 alphabet, "=" fill).
#pragma once

#include <string_view>

#include "coder/Coder3to4.h"

namespace coder {

inline constexpr std::u16string_view Base64Alphabet =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char16_t Base64FillChar = u'=';

// The one decode table of the Base64 alphabet, from which every Base64
// decoder copies its own. It is built during compilation, so it is complete
// before any code, and any decoder, can run.
extern const TDecodeTable MIMEDecodeTable;

class TEncoderMIME : public TComponentOf<TEncoderMIME, TEncoder3to4, TEncoderClass> {
 public:
  using TComponentOf::TComponentOf;

 protected:
  void PrepareComponent() override;
};

class TDecoderMIME : public TComponentOf<TDecoderMIME, TDecoder4to3, TDecoderClass> {
 public:
  using TComponentOf::TComponentOf;

 protected:
  void PrepareComponent() override;
};

}  // namespace coder
